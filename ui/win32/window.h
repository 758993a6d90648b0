#pragma once

// The two classes every window of the Win32 program is built on.
//
// Window wraps a window handle it does not own: what the program does to
// any of its windows.
//
// ObjectWindow is a window made for one object (a form, a dialog, the
// tray's message window). The object makes it with Create, owns it and
// gives it up in its destructor (Destroy, once, here). One window procedure
// serves every class: it finds the object through the window's user data
// and hands each message to the object's OnMessage from the moment Create
// returns. Messages sent while the window is being made, and after the
// object has let go of it, get the system's default handling. While a scan
// or run shows the hourglass (busy_cursor.h), WM_SETCURSOR keeps it over
// every program window before OnMessage sees the message.
//
// The window is laid out for the screen's resolution when it is made. When
// Windows moves it to a screen of another resolution, the same procedure
// lays it out again for that one (resolution.h): its client area keeps its
// designed size, its controls get their design fonts at the new resolution,
// and the object places them again in ResolutionChanged.

#include <windows.h>

#include <string>

#include "ui/win32/controls.h"

namespace talvik::ui::win32 {

class Window {
 public:
  explicit Window(HWND hwnd = nullptr) : hwnd_(hwnd) {}

  HWND hwnd() const { return hwnd_; }
  bool Visible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_) != FALSE; }
  void Hide() const { ShowWindow(hwnd_, SW_HIDE); }
  // The window disabled while this one is up modally (the main window).
  void SetOwner(HWND owner) const {
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  }

 protected:
  void set_hwnd(HWND hwnd) { hwnd_ = hwnd; }

 private:
  HWND hwnd_;
};

class ObjectWindow : public Window {
 public:
  virtual ~ObjectWindow();
  ObjectWindow(const ObjectWindow&) = delete;
  ObjectWindow& operator=(const ObjectWindow&) = delete;

 protected:
  ObjectWindow() = default;

  // Registers `window_class` with the one window procedure (its own
  // procedure is not used) and makes the window for this object: `caption`
  // in UTF-8, the outer position and size as CreateWindowExW takes them.
  void Create(WindowClass window_class, DWORD ex_style, const std::string& caption, DWORD style,
              POINT position, SIZE size, HWND parent = nullptr);
  // The window's messages once it is made; DefaultHandling by default.
  virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The system's handling of a message (DefWindowProcW).
  LRESULT DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) const;
  // The resolution the window is laid out for.
  Resolution resolution() const { return Resolution::Of(hwnd()); }
  // The window has been given `resolution()` and its new size; the object
  // places its controls for it and draws what it drew at the old one.
  virtual void ResolutionChanged() {}
  // The client size, in designed pixels, the window takes at `resolution`:
  // the one it has, unless its layout depends on what the texts measure.
  virtual common::Size DesignedClientAt(Resolution resolution) const;
  // Lets go of the window and destroys it; nothing when there is none. The
  // destructor does it; a window whose destructor must tear down something
  // before or after the window calls it there.
  void Destroy();

 private:
  // Lays the window out for `pixels_per_inch`, its corner at that of
  // `suggested` (WM_DPICHANGED).
  void ChangeResolution(int pixels_per_inch, const RECT& suggested);
  // The window's outer size at `pixels_per_inch`, its client area keeping
  // its designed size.
  SIZE OuterSizeAt(int pixels_per_inch) const;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

}  // namespace talvik::ui::win32
