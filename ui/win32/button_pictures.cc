/*
 * Draws the two button icons with GDI at run time. Draw lets a callback paint on a 32-bit memory
 * bitmap, derives the opacity from the painted colours and makes an icon of the pixels. The GDI
 * objects are held by unique_ptr, so they are freed on the early return as well.
 */
#include "ui/win32/button_pictures.h"

#include <functional>
#include <vector>

namespace talvik::ui::win32 {
namespace {

constexpr int kSize = 16;

template <typename Handle>
struct GdiDeleter {
  void operator()(Handle handle) const { DeleteObject(handle); }
};
template <typename Handle>
using UniqueGdi = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDeleter<Handle>>;

struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};

// Runs `draw` on a transparent 16 x 16 picture; what it paints (in any
// colour but black) becomes opaque.
UniqueIcon Draw(const std::function<void(HDC)>& draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  // A negative height makes the bitmap top-down: the first pixel in memory is the top left one.
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdi<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> dc(CreateCompatibleDC(nullptr));
  if (bitmap == nullptr || bits == nullptr || dc == nullptr) return nullptr;
  HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
  draw(dc.get());
  // GDI may batch its calls; the flush completes them before the bitmap's memory is read directly.
  GdiFlush();
  SelectObject(dc.get(), old);
  std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                               static_cast<const uint32_t*>(bits) + kSize * kSize);
  // Black becomes 0, fully transparent, and other colours get alpha 255: the check mark's green
  // 0x009000 turns into 0xFF009000.
  for (uint32_t& pixel : pixels) pixel = (pixel & 0xFFFFFF) == 0 ? 0 : (pixel | 0xFF000000);
  return IconFromPixels(pixels.data(), kSize);
}

// Hides the GDI function of the same name, hence the :: on the call inside.
void Polyline(HDC dc, COLORREF colour, int width, std::initializer_list<POINT> points) {
  UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, width, colour));
  HGDIOBJ old = SelectObject(dc, pen.get());
  ::Polyline(dc, points.begin(), static_cast<int>(points.size()));
  // The pen has to leave the device context before its deleter runs at the end of the function.
  SelectObject(dc, old);
}

}  // namespace

UniqueIcon DrawCheckPicture() {
  return Draw([](HDC dc) { Polyline(dc, RGB(0, 144, 0), 3, {{2, 8}, {6, 12}, {13, 3}}); });
}

UniqueIcon DrawClosePicture() {
  return Draw([](HDC dc) {
    Polyline(dc, RGB(192, 0, 0), 3, {{3, 3}, {12, 12}});
    Polyline(dc, RGB(192, 0, 0), 3, {{12, 3}, {3, 12}});
  });
}

}  // namespace talvik::ui::win32
