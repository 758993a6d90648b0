#pragma once

// Every modal box and dialog of the Win32 program is shown here, behind the
// modal gate of ui/common/handlers.h: once the main window has been closed,
// a box or dialog returns its cancel result at once, without being shown.
//
// While a dialog or box is up, every other window of the program takes no
// input: each is disabled, and enabled again once it is answered. A dialog
// is one of our windows, created hidden and kept by its owner; Modal::Run
// shows it and runs a message loop until the dialog calls Modal::End (or
// the program is quitting), then hides it. A box belongs to the program's
// active window (else its top visible one), and stays in front of it. Tests answer through hooks: a
// dialog hook gets the real, fully built dialog in place of the modal loop; a box hook gets the box
// in place of MessageBoxW.

#include <windows.h>

#include <functional>

#include "ui/common/handlers.h"

namespace talvik::ui::win32 {

class Modal {
 public:
  // Shows `dialog` modally and returns the result it ended with;
  // `cancel_result` after the main window has closed, or when WM_QUIT
  // arrives first (it is posted again for the main loop).
  static int Run(HWND dialog, int cancel_result);
  // Ends the modal loop running `dialog` with `result`; nothing when none
  // runs it.
  static void End(HWND dialog, int result);
  // Whether a modal loop runs `dialog` now.
  static bool Running(HWND dialog);

  // Test seam: called in place of the modal loop with the dialog, which it
  // may show, inspect and answer; its return value is Run's result.
  using Hook = std::function<int(HWND dialog)>;
  static void SetHook(Hook hook);
  // Test seam: called in place of MessageBoxW with the box.
  using BoxHook = std::function<void(const common::Box& box)>;
  static void SetBoxHook(BoxHook hook);
};

// The program's message boxes as MessageBoxW, shown through the modal gate.
common::MessageBoxPort& MessageBoxes();

// Runs a window handler (common::RunHandler): a failure that leaves it
// ends the handler and is shown in the error box. Every window procedure
// runs its handlers through this, so that no exception crosses the
// message loop.
void RunHandler(const std::function<void()>& handler);

}  // namespace talvik::ui::win32
