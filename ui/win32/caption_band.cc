/*
 * Paints the parent window's title over a horizontal colour gradient in a child window. Create
 * makes the child without a size and Place then moves it to its position for the given width.
 * Paint reads the parent's text anew each time, so TitleChanged only has to invalidate the band.
 */
#include "ui/win32/caption_band.h"

#include <string>

#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

using common::CaptionBandDesign;

constexpr const wchar_t* kClassName = L"TalvikCaptionBand";

TRIVERTEX Vertex(LONG x, LONG y, const common::Rgb& colour) {
  TRIVERTEX vertex{};
  vertex.x = x;
  vertex.y = y;
  // TRIVERTEX colours are 16 bits wide, so a channel moves to the high byte: 0x80 becomes 0x8000.
  vertex.Red = static_cast<COLOR16>(colour.red << 8);
  vertex.Green = static_cast<COLOR16>(colour.green << 8);
  vertex.Blue = static_cast<COLOR16>(colour.blue << 8);
  return vertex;
}

void Paint(HWND band) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(band, &paint);
  RECT area{};
  GetClientRect(band, &area);

  TRIVERTEX ends[2] = {Vertex(area.left, area.top, CaptionBandDesign::kLeftColour),
                       Vertex(area.right, area.bottom, CaptionBandDesign::kRightColour)};
  // Indices into ends: from vertex 0 at the top left to vertex 1 at the bottom right.
  GRADIENT_RECT rect{0, 1};
  GradientFill(dc, ends, 2, &rect, 1, GRADIENT_FILL_RECT_H);

  HWND window = GetParent(band);
  // The extra character is room for the null that GetWindowTextW writes; the resize below cuts the
  // title to the length actually copied.
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(
      static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  const Resolution resolution = Resolution::Of(band);
  // CaptionTextRect works in designed pixels, so the client area is unscaled for it and its result
  // scaled back.
  RECT text_area = resolution.Bounds(common::CaptionTextRect(resolution.Unscaled(area)));
  const UINT elide =
      GetWindowLongPtrW(band, GWLP_USERDATA) == 1 ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
  HGDIOBJ old_font = SelectObject(dc, resolution.Font(CaptionBandDesign::kTextPoints, true));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourOf(CaptionBandDesign::kTextColour));
  // DT_NOPREFIX draws an ampersand in the title as it is, instead of underlining the next letter.
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text_area,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | elide);
  SelectObject(dc, old_font);
  EndPaint(band, &paint);
}

LRESULT CALLBACK BandProc(HWND band, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint(band);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased: the gradient covers the whole client area, and erasing
      // first would only cause flicker.
      return 1;
    case WM_SIZE:
      // The gradient and the caption's place follow the width: all of it
      // is drawn again, not only what the resize uncovered.
      InvalidateRect(band, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProcW(band, message, wparam, lparam);
  }
}

}  // namespace

HWND CaptionBand::Create(HWND window, int width, Elide elide) {
  RegisterWindowClass({kClassName, BandProc});
  HWND band = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                              nullptr, Instance(), nullptr);
  if (band != nullptr) {
    // Paint reads this value back to choose the ellipsis, 1 for a path; it is stored before the
    // band gets a size to paint.
    SetWindowLongPtrW(band, GWLP_USERDATA, elide == Elide::kPath ? 1 : 0);
    Place(band, width);
  }
  return band;
}

void CaptionBand::Place(HWND band, int width) {
  Resolution::Of(band).MoveTo(band, common::CaptionBandRect(width));
}

void CaptionBand::TitleChanged(HWND band) { InvalidateRect(band, nullptr, FALSE); }

}  // namespace talvik::ui::win32
