#pragma once

// What every window of the Win32 program uses to build itself: the module
// instance, the design font, child controls with UTF-8 texts, and the
// screen's pixels per inch.

#include <windows.h>

#include <string>

#include "ui/common/colours.h"
#include "ui/common/geometry.h"

namespace talvik::ui::win32 {

// The module the window classes and resources belong to.
HINSTANCE Instance();

// The screen's pixels per inch (96 at 100 %): the system's, read once (the
// program is DPI aware), or what a test set.
int ScreenPixelsPerInch();
// Lays the windows made from now on out for `dpi` pixels per inch instead
// of the system's (0: the system's again). For tests.
void SetPixelsPerInchForTesting(int dpi);

// The windows are designed in pixels at 96 per inch; on the screen every
// designed length, font and window grows with ScreenPixelsPerInch(), so
// that at 144 (150 %) everything is half as big again and still fits.
// A designed length on this screen.
int Scaled(int design);
// A length on this screen in designed pixels, rounded up: what was
// measured on the screen still fits when laid out and scaled back.
int Unscaled(int pixels);
common::Size Unscaled(SIZE measured);

// The font the windows are designed for (8 points at 96 pixels per inch,
// 11 pixels high, scaled with the screen): "MS Sans Serif", which Windows
// maps to its own dialog face with Cyrillic letters. One font per size,
// weight and resolution, kept for the life of the program.
HFONT DesignFont(int points = 8, bool bold = false);

// A window class of this module: its name and procedure, class style,
// cursor (a system cursor, or none), background brush (none: the window
// paints its own) and whether its windows carry the program's icon.
struct WindowClass {
  const wchar_t* name;
  WNDPROC procedure = nullptr;
  UINT style = 0;
  const wchar_t* cursor = IDC_ARROW;
  HBRUSH background = nullptr;
  bool program_icon = false;
};
// Registers `window_class`; nothing when a class of its name is registered
// in this module already.
void RegisterWindowClass(const WindowClass& window_class);

// The system's brush of the button face, the background of dialogs.
inline HBRUSH ButtonFaceBrush() { return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1); }

// The common controls the windows use (list views, extended combo boxes,
// tooltips), registered once per process.
void RegisterCommonControls();

// A child control of `parent` with the design font. `text` is UTF-8.
HWND AddControl(HWND parent, const wchar_t* window_class, const std::string& text, DWORD style,
                RECT bounds, int id, DWORD ex_style = 0);

// The bounds of a control placed at (left, top), `width` by `height`, in
// pixels of the screen.
inline RECT Bounds(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}
// On the screen, a rectangle of the shared layout (ui/common/layout.h, in
// designed pixels): each edge scaled, so that neighbours stay neighbours.
inline RECT Bounds(const common::Rect& rect) {
  return RECT{Scaled(rect.left), Scaled(rect.top), Scaled(rect.left + rect.width),
              Scaled(rect.top + rect.height)};
}
// Moves `control` to `place` of the shared layout, scaled.
inline void MoveTo(HWND control, const common::Rect& place) {
  const RECT bounds = Bounds(place);
  MoveWindow(control, bounds.left, bounds.top, bounds.right - bounds.left,
             bounds.bottom - bounds.top, TRUE);
}
// A rectangle of the screen in designed pixels.
common::Rect Unscaled(const RECT& rect);
// The size of `window`'s client area, in designed pixels.
inline common::Size ClientSizeOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {Unscaled(client.right), Unscaled(client.bottom)};
}
// The outer size of a window of `style` whose client area is designed
// `client`.
SIZE OuterSizeFor(common::Size client, DWORD style, DWORD ex_style = 0);
inline COLORREF ColourOf(const common::Rgb& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// A tip window owned by `owner` (destroyed with it), for the tips of
// `owner`'s controls.
HWND MakeToolTips(HWND owner);
// Gives `control` a tip that shows while the mouse rests on it: `text`,
// UTF-8, in a tip window of its own owned by the control's parent.
void AddToolTip(HWND control, const std::string& text);

// A window's text, UTF-8 on our side.
void SetText(HWND window, const std::string& text);
std::string Text(HWND window);

// The size `text` (UTF-8, lines broken by "\r\n" or "\n") takes in `font`.
SIZE TextExtent(HFONT font, const std::string& text);

// Moves `window` to the middle of the screen's work area, its size kept
// (common::CentredOn).
void CentreOnWorkArea(HWND window);

}  // namespace talvik::ui::win32
