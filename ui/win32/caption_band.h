#pragma once

// The painted caption band at the top of a window's client area
// (CaptionBandDesign of ui/common/layout.h). It shows its parent's text and
// repaints when told that the text changed (CaptionBand::TitleChanged).

#include <windows.h>

#include "ui/common/layout.h"

namespace talvik::ui::win32 {

class CaptionBand {
 public:
  static constexpr int kHeight = common::CaptionBandDesign::kHeight;
  // Where a title too long for the band loses letters.
  enum class Elide { kEnd, kPath };

  // A child of `window` along its top edge, `width` designed pixels wide
  // (common::CaptionBandRect), at the window's resolution.
  static HWND Create(HWND window, int width, Elide elide = Elide::kEnd);
  // Moves `band` to its place in a client area `width` designed pixels
  // wide, at its window's resolution.
  static void Place(HWND band, int width);
  // The parent's text changed: the band shows the new one.
  static void TitleChanged(HWND band);
};

}  // namespace talvik::ui::win32
