#include "ui/win32/tray_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace talvik::ui::win32 {
namespace {

constexpr int kFrameCount = 7;
constexpr int kSamples = 4;  // per pixel and axis

struct Colour {
  double r = 0, g = 0, b = 0, a = 0;  // 0 .. 1, straight alpha
};

constexpr Colour kTransparent{};
constexpr Colour kTableFill{240 / 255.0, 208 / 255.0, 96 / 255.0, 1};
constexpr Colour kTableBorder{0, 0, 96 / 255.0, 1};
constexpr Colour kRecordLine{128 / 255.0, 0, 0, 1};
constexpr Colour kLitDot{0, 160 / 255.0, 0, 1};
constexpr Colour kDot{0, 0, 128 / 255.0, 110 / 255.0};

// `top` painted over `bottom`.
Colour Over(const Colour& top, const Colour& bottom) {
  const double a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return kTransparent;
  const auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// Inside the rectangle (left, top) - (right, bottom) with corners rounded by
// `radius`.
bool InRoundedRect(double x, double y, double left, double top, double right, double bottom,
                   double radius) {
  if (x < left || x > right || y < top || y > bottom) return false;
  const double cx = std::clamp(x, left + radius, right - radius);
  const double cy = std::clamp(y, top + radius, bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour of the picture at the point (x, y) of the frame's grid.
Colour ColourAt(int frame, double x, double y) {
  Colour colour = kTransparent;
  // The table: 11 x 13 with a border one pixel wide on its outline.
  constexpr double kLeft = 10.5, kTop = 9.5, kRight = 21.5, kBottom = 22.5, kRadius = 2;
  if (InRoundedRect(x, y, kLeft - 0.5, kTop - 0.5, kRight + 0.5, kBottom + 0.5, kRadius + 0.5)) {
    const bool inner =
        InRoundedRect(x, y, kLeft + 0.5, kTop + 0.5, kRight - 0.5, kBottom - 0.5, kRadius - 0.5);
    colour = inner ? kTableFill : kTableBorder;
  }
  for (int line = 0; line < 3; ++line) {
    const double line_y = 13.5 + line * 3;
    if (std::abs(y - line_y) <= 0.5 && x >= 12 && x <= 20) colour = kRecordLine;
  }
  // The ring of dots, the first at the top, clockwise.
  constexpr double kCentre = 16, kRingRadius = 12.5;
  for (int dot = 0; dot < kFrameCount; ++dot) {
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * dot / kFrameCount;
    const double dx = x - (kCentre + kRingRadius * std::cos(angle));
    const double dy = y - (kCentre + kRingRadius * std::sin(angle));
    const bool lit = dot == frame;
    const double radius = lit ? 3.2 : 2.0;
    if (dx * dx + dy * dy <= radius * radius) colour = Over(lit ? kLitDot : kDot, colour);
  }
  return colour;
}

uint32_t Channel(double value) {
  return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

TrayFramePixels DrawTrayFrame(int frame) {
  TrayFramePixels pixels{};
  for (int row = 0; row < kTrayFrameSize; ++row) {
    for (int column = 0; column < kTrayFrameSize; ++column) {
      // The average of the samples, weighted by their alpha.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c =
              ColourAt(frame, column + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint32_t pixel = 0;
      if (a > 0) {
        pixel = Channel(a / (kSamples * kSamples)) << 24 | Channel(r / a) << 16 |
                Channel(g / a) << 8 | Channel(b / a);
      }
      pixels[static_cast<size_t>(row * kTrayFrameSize + column)] = pixel;
    }
  }
  return pixels;
}

}  // namespace talvik::ui::win32
