#pragma once

// Ctrl+Tab goes from one window of the program to the next visible one
// (Ctrl+Shift+Tab to the one before), in a fixed order, the keyboard with
// it: the windows the main window owns are not in the task switcher. A
// window that takes no input (a dialog is up) is passed over. One cycle at
// a time, on the thread of the windows; the keys are seen whichever loop
// takes them from the queue.

#include <windows.h>

#include <vector>

namespace talvik::ui::win32 {

class WindowCycle {
 public:
  explicit WindowCycle(std::vector<HWND> windows);
  ~WindowCycle();
  WindowCycle(const WindowCycle&) = delete;
  WindowCycle& operator=(const WindowCycle&) = delete;

  // Activates the window after (or before) the active one; false when the
  // active window is none of the cycle's.
  bool Step(bool backwards) const;

 private:
  static LRESULT CALLBACK KeyHook(int code, WPARAM key, LPARAM flags);

  std::vector<HWND> windows_;
  HHOOK hook_ = nullptr;
};

}  // namespace talvik::ui::win32
