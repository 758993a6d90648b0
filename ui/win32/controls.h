#pragma once

// What every window of the Win32 program uses to build itself: the module
// instance, window classes, and child controls with UTF-8 texts and the
// design font of their window's resolution (resolution.h).

#include <windows.h>

#include <string>

#include "ui/common/colours.h"
#include "ui/common/geometry.h"
#include "ui/win32/resolution.h"

namespace talvik::ui::win32 {

// The module the window classes and resources belong to.
HINSTANCE Instance();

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

// A child control of `parent` with the design font at the parent's
// resolution. `text` is UTF-8; `bounds` in pixels of the screen.
HWND AddControl(HWND parent, const wchar_t* window_class, const std::string& text, DWORD style,
                RECT bounds, int id, DWORD ex_style = 0);

// The bounds of a control placed at (left, top), `width` by `height`, in
// pixels of the screen.
inline RECT Bounds(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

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

// The text as DrawText breaks it: "\r" and "\n" alone become "\r\n".
std::wstring LinesOf(const std::wstring& text);
// The size `text` (UTF-8, lines broken as LinesOf breaks them) takes in
// `font`.
SIZE TextExtent(HFONT font, const std::string& text);

// Moves `window` to the middle of the screen's work area, its size kept
// (common::CentredOn).
void CentreOnWorkArea(HWND window);

}  // namespace talvik::ui::win32
