#pragma once

// The start-up and the end of the Qt desktop program: the steps, the table
// of windows and how they are bound are ui/common/startup_sequence.h and
// ui/common/desktop_program.h; this class makes the Qt windows.

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "ui/common/desktop_program.h"
#include "ui/qt/confirm_dialog.h"
#include "ui/qt/events.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/quick_search_dialog.h"
#include "ui/qt/splash_loader.h"

namespace talvik::ui::qt {

// How long the splash stays up before the main window appears.
inline constexpr int kStartupPauseMs = common::kStartupPauseMs;

struct StartupOptions {
  int pause_ms = kStartupPauseMs;
  // Where to look for the splash library; empty: the usual places.
  QStringList splash_candidates;
  // Runs as the pause begins (tests look at the splash then).
  std::function<void()> during_pause;
  // In place of the quick search dialog; empty: the dialog.
  QuickSearchHook quick_search;
  // Where the drive selector's places come from; none: this user's.
  std::optional<common::DriveRoots> drive_roots;
};

// Start() and Exec() want a QApplication.
class QtProgram : public common::DesktopProgram<TCure, TfLog, TfFileList, TfHeaderInfo, TfConfirm,
                                                TfOpenDB, SplashLibrary, StartupOptions> {
 public:
  explicit QtProgram(WorkingState& state, StartupOptions options = {});
  ~QtProgram() override;  // End()

 private:
  int RunEventLoop() override;
  std::unique_ptr<TCure> MakeMainWindow() override;
  std::unique_ptr<TfConfirm> MakeConfirmDialog() override;
  void ShowFileList() override;
  void ShowMainWindow() override;
};

}  // namespace talvik::ui::qt
