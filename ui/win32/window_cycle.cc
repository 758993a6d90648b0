/*
 * Turns Ctrl+Tab into a step along a fixed list of windows. A keyboard hook on the constructing
 * thread sees the key, finds the cycle through one static pointer, since the hook procedure is
 * passed no object, and lets Step pick the next usable window.
 */
#include "ui/win32/window_cycle.h"

#include <algorithm>

namespace talvik::ui::win32 {
namespace {

const WindowCycle*& Current() {
  static const WindowCycle* current = nullptr;
  return current;
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

WindowCycle::WindowCycle(std::vector<HWND> windows) : windows_(std::move(windows)) {
  Current() = this;
  hook_ = SetWindowsHookExW(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
}

WindowCycle::~WindowCycle() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  if (Current() == this) Current() = nullptr;
}

bool WindowCycle::Step(bool backwards) const {
  HWND active = GetActiveWindow();
  const auto at = std::find(windows_.begin(), windows_.end(), active);
  if (at == windows_.end()) return false;  // a dialog or box is in front
  const size_t count = windows_.size();
  const size_t from = static_cast<size_t>(at - windows_.begin());
  for (size_t step = 1; step < count; ++step) {
    // Adding `count` first keeps the unsigned index from going below zero: of 4 windows, one step
    // back from 0 is (0 + 4 - 1) % 4 = 3.
    HWND next = windows_[(backwards ? from + count - step : from + step) % count];
    if (IsWindowVisible(next) && IsWindowEnabled(next) && !IsIconic(next)) {
      SetForegroundWindow(next);
      SetActiveWindow(next);
      break;
    }
  }
  return true;
}

LRESULT CALLBACK WindowCycle::KeyHook(int code, WPARAM key, LPARAM flags) {
  // Bit 31 of the flags is set as the key goes up.
  const bool pressed = (flags & 0x80000000) == 0;
  // The release is swallowed without a step; a press that Step declines goes on to the window.
  if (code == HC_ACTION && key == VK_TAB && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) &&
      Current() != nullptr && (!pressed || Current()->Step(KeyDown(VK_SHIFT)))) {
    return 1;
  }
  return CallNextHookEx(nullptr, code, key, flags);
}

}  // namespace talvik::ui::win32
