#pragma once

// The painted caption band at the top of a window's client area: the
// window's title in white bold on a navy-to-blue gradient, the same whether
// the window is active or not. It shows its parent's text and repaints when
// told that the text changed (CaptionBand::TitleChanged).

#include <windows.h>

namespace talvik::ui::win32 {

class CaptionBand {
 public:
  static constexpr int kHeight = 20;
  // Where a title too long for the band loses letters.
  enum class Elide { kEnd, kPath };

  // A child of `window` along its top edge, `width` pixels wide.
  static HWND Create(HWND window, int width, Elide elide = Elide::kEnd);
  // The parent's text changed: the band shows the new one.
  static void TitleChanged(HWND band);

  // The gradient's two ends (left, right).
  static constexpr COLORREF kLeftColour = RGB(0, 0, 128);
  static constexpr COLORREF kRightColour = RGB(16, 132, 208);
};

}  // namespace talvik::ui::win32
