#include "ui/win32/caption_band.h"

#include <string>

#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"TalvikCaptionBand";
constexpr int kTextMargin = 6;

void Paint(HWND band) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(band, &paint);
  RECT area{};
  GetClientRect(band, &area);

  TRIVERTEX ends[2] = {};
  ends[0].x = area.left;
  ends[0].y = area.top;
  ends[0].Red = static_cast<COLOR16>(GetRValue(CaptionBand::kLeftColour) << 8);
  ends[0].Green = static_cast<COLOR16>(GetGValue(CaptionBand::kLeftColour) << 8);
  ends[0].Blue = static_cast<COLOR16>(GetBValue(CaptionBand::kLeftColour) << 8);
  ends[1].x = area.right;
  ends[1].y = area.bottom;
  ends[1].Red = static_cast<COLOR16>(GetRValue(CaptionBand::kRightColour) << 8);
  ends[1].Green = static_cast<COLOR16>(GetGValue(CaptionBand::kRightColour) << 8);
  ends[1].Blue = static_cast<COLOR16>(GetBValue(CaptionBand::kRightColour) << 8);
  GRADIENT_RECT rect{0, 1};
  GradientFill(dc, ends, 2, &rect, 1, GRADIENT_FILL_RECT_H);

  HWND window = GetParent(band);
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(
      static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  RECT text_area = area;
  text_area.left += kTextMargin;
  text_area.right -= kTextMargin;
  const UINT elide =
      GetWindowLongPtrW(band, GWLP_USERDATA) == 1 ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
  HGDIOBJ old_font = SelectObject(dc, DesignFont(8, true));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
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
      return 1;
    default:
      return DefWindowProcW(band, message, wparam, lparam);
  }
}

}  // namespace

HWND CaptionBand::Create(HWND window, int width, Elide elide) {
  RegisterWindowClass({kClassName, BandProc});
  HWND band = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, kHeight,
                              window, nullptr, Instance(), nullptr);
  if (band != nullptr) SetWindowLongPtrW(band, GWLP_USERDATA, elide == Elide::kPath ? 1 : 0);
  return band;
}

void CaptionBand::TitleChanged(HWND band) { InvalidateRect(band, nullptr, FALSE); }

}  // namespace talvik::ui::win32
