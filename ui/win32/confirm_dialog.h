#pragma once

// TfConfirm, the backup confirmation dialog. Stand-in: a hidden, empty
// window with the class's interface, until the dialog itself is built.

#include <windows.h>

#include <functional>

namespace talvik {
class WorkingState;
}

namespace talvik::ui::win32 {

class TfConfirm {
 public:
  explicit TfConfirm(WorkingState& state, std::function<void(bool on)> animate_tray = {});
  ~TfConfirm();
  TfConfirm(const TfConfirm&) = delete;
  TfConfirm& operator=(const TfConfirm&) = delete;

  HWND hwnd() const { return window_; }
  // The modal answer: 1 continue, 2 cancel.
  int Ask();

 private:
  HWND window_;
};

}  // namespace talvik::ui::win32
