#pragma once

// The start-up and the end of the Win32 desktop program: the steps, the
// table of windows and how they are bound are ui/common/startup_sequence.h and
// ui/common/desktop_program.h; this class makes the Win32 windows, makes
// the main window the owner of the dialogs, and runs the event loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/desktop_program.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/events.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"
#include "ui/win32/quick_search_dialog.h"
#include "ui/win32/splash_loader.h"
#include "ui/win32/window_cycle.h"

namespace talvik::ui::win32 {

struct StartupOptions {
  int pause_ms = common::kStartupPauseMs;
  // Where to look for the splash library; empty: beside the executable.
  std::vector<std::wstring> splash_candidates;
  // Runs as the pause begins (tests look at the splash then).
  std::function<void()> during_pause;
  // In place of the quick search dialog; empty: the dialog.
  QuickSearchHook quick_search;
};

// Dispatches window messages until the main window has closed (or
// WM_QUIT arrives); keyboard navigation (Tab, Enter) in every top-level
// window of the program.
int RunEventLoop();

class Win32Program
    : public common::DesktopProgram<TCure, TfLog, TfFileList, TfHeaderInfo, TfConfirm, TfOpenDB,
                                    SplashLibrary, StartupOptions> {
 public:
  explicit Win32Program(WorkingState& state, StartupOptions options = {});
  ~Win32Program() override;  // End()

 private:
  int RunEventLoop() override { return win32::RunEventLoop(); }
  std::unique_ptr<TCure> MakeMainWindow() override;
  std::unique_ptr<TfConfirm> MakeConfirmDialog() override;
  void ConnectToolkit() override;
  void DisconnectToolkit() override;
  void ShowFileList() override;
  void ShowMainWindow() override;

  std::unique_ptr<WindowCycle> cycle_;
};

}  // namespace talvik::ui::win32
