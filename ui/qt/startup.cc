/*
 * Fills in the Qt side of the shared desktop program: its event loop, the making of the main
 * window and the confirmation dialog, and the way windows are brought up.
 */
#include "ui/qt/startup.h"

#include <QApplication>

#include "ui/qt/confirm_dialog.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/quick_search_dialog.h"

namespace talvik::ui::qt {

QtProgram::QtProgram(WorkingState& state, StartupOptions options)
    : DesktopProgram(state, std::move(options), MessageBoxes(), Busy()) {
  // Closing the main window ends the program, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);
}

// Called here because virtual calls still reach this class's overrides; in the base destructor
// they no longer would.
QtProgram::~QtProgram() { End(); }

int QtProgram::RunEventLoop() { return QApplication::exec(); }

std::unique_ptr<TCure> QtProgram::MakeMainWindow() {
  return std::make_unique<TCure>(
      workflow_, state_, options_.drive_roots ? *options_.drive_roots : common::UserDriveRoots());
}

std::unique_ptr<TfConfirm> QtProgram::MakeConfirmDialog() {
  // The tray is looked up at each call, so the dialog gets null while there is no main window. The
  // lambda holds `this` and must not be called after the program is gone.
  return std::make_unique<TfConfirm>(state_, [this]() -> TrayAnimation* {
    return main_window_ ? &main_window_->Tray() : nullptr;
  });
}

void QtProgram::ShowFileList() {
  file_list_window_->show();
  file_list_window_->raise();
  file_list_window_->activateWindow();
}

void QtProgram::ShowMainWindow() { main_window_->show(); }

}  // namespace talvik::ui::qt
