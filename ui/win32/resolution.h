#pragma once

// The windows are designed in pixels at 96 per inch. On a screen of another
// resolution every designed length, font and window grows with its pixels
// per inch, so that at 144 (150 %) everything is half as big again and
// still fits.
//
// Each top-level window is laid out for the resolution of the screen it is
// on: the system's when it is made, and the new one when Windows moves it
// to a screen of another resolution (WM_DPICHANGED, which ObjectWindow
// handles). Its controls and its painting ask Resolution::Of for it.

#include <windows.h>

#include "ui/common/geometry.h"

namespace talvik::ui::win32 {

class Resolution {
 public:
  static constexpr int kDesigned = 96;

  explicit constexpr Resolution(int pixels_per_inch) : dpi_(pixels_per_inch) {}
  // The system's (read once: the program is DPI aware), or what a test set.
  static Resolution OfScreen();
  // What `window`'s top-level window is laid out for; the screen's for a
  // window that was never given one.
  static Resolution Of(HWND window);

  int PixelsPerInch() const { return dpi_; }

  // A designed length on this screen.
  int Scaled(int design) const { return MulDiv(design, dpi_, kDesigned); }
  // On this screen, a rectangle of the shared layout (ui/common/layout.h):
  // each edge scaled, so that neighbours stay neighbours.
  RECT Bounds(const common::Rect& design) const;
  // A length on this screen in designed pixels, rounded up: what was
  // measured on the screen still fits when laid out and scaled back.
  int Unscaled(int pixels) const;
  common::Size Unscaled(SIZE measured) const;
  common::Rect Unscaled(const RECT& rect) const;

  // Moves `control` to `place` of the shared layout.
  void MoveTo(HWND control, const common::Rect& place) const;
  // The size of `window`'s client area, in designed pixels.
  common::Size ClientSizeOf(HWND window) const;
  // The outer size of a window of `style` whose client area is designed
  // `client`; its frame as the system draws it for `window` (its screen's
  // resolution), or for a window about to be made on the main screen.
  SIZE OuterSizeFor(common::Size client, DWORD style, DWORD ex_style = 0,
                    HWND window = nullptr) const;

  // The font the windows are designed for (8 points, 11 pixels high at 96
  // pixels per inch): "MS Sans Serif", which Windows maps to its own dialog
  // face with Cyrillic letters. One font per design and resolution, kept
  // for the life of the program.
  HFONT Font(int points = 8, bool bold = false, bool italic = false) const;

 private:
  int dpi_;
};

// Lays `window` (a top-level window) out for `pixels_per_inch` from now on;
// ForgetResolutionOf before it is destroyed.
void SetResolutionOf(HWND window, int pixels_per_inch);
void ForgetResolutionOf(HWND window);
// Gives every child of `window` whose font is a design font (Resolution::
// Font) the same design at `resolution`, and has it redrawn.
void RefontChildren(HWND window, Resolution resolution);

// Makes the windows made from now on for `pixels_per_inch` instead of the
// system's (0: the system's again). For tests.
void SetPixelsPerInchForTesting(int pixels_per_inch);

}  // namespace talvik::ui::win32
