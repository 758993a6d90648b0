/*
 * Creates the program's windows, connects them to the shared WorkingState and the tray, and takes
 * everything apart again at the end. Start builds the windows first, then registers the callbacks
 * that use them, and shows the main window last; Exec runs the event loop after that. The
 * destructor goes the other way: it saves the placements, removes the callbacks and only then
 * deletes the windows.
 */
#include "ui/unit1_startup.h"

#include <QApplication>

#include "engine/working_state.h"
#include "ui/modal.h"
#include "ui/unit2_log_window.h"
#include "ui/unit3_file_list_window.h"
#include "ui/unit5_confirm_dialog.h"

namespace talvik::ui {

std::optional<QString> NoQuickSearch() { return std::nullopt; }

Program::Program(StartupOptions options) : options_(std::move(options)) {}

void Program::Start() {
  splash_.Load(options_.splash_candidates.isEmpty() ? SplashLibrary::DefaultCandidates()
                                                    : options_.splash_candidates);
  splash_.ShowLogoInfo();

  // Closing the main window ends the program, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);
  Modal::SetMainWindowClosed(false);

  cure_ = std::make_unique<TCure>(workflow_);
  log_ = std::make_unique<TfLog>();
  file_list_ = std::make_unique<TfFileList>(list_, workflow_);
  confirm_ = std::make_unique<TfConfirm>();

  WorkingState& ws = WorkingState::Instance();
  log_listener_ = ws.AddLogListener([this](const std::string& line) { log_->LogLine(line); });
  ws.SetConfirmHandler([this] { return confirm_->Ask(); });
  port_.Attach(&cure_->Tray(), [this] { ShowFileList(); });

  cure_->SetFirstShowSteps({options_.pause_ms, options_.during_pause,
                            [this] { splash_.StopLogo(); }, options_.quick_search});
  cure_->show();
}

int Program::Exec() {
  // The main window can already be closed by now. Quitting on the last closed window is switched
  // off, so the loop is not entered at all.
  if (Modal::MainWindowClosed()) return 0;
  return QApplication::exec();
}

void Program::ShowFileList() {
  file_list_->show();
  file_list_->raise();
  file_list_->activateWindow();
}

Program::~Program() {
  // cure_ is null when Start has not run, and then nothing was registered.
  if (cure_ == nullptr) return;
  for (FormPlacement* placement :
       {&cure_->placement(), &log_->placement(), &file_list_->placement()}) {
    RunHandler([placement] { placement->SaveAtProgramEnd(); });
  }
  WorkingState& ws = WorkingState::Instance();
  // The callbacks reach log_, confirm_ and file_list_ through this, so they go before those
  // windows are reset.
  ws.RemoveLogListener(log_listener_);
  ws.SetConfirmHandler(nullptr);
  port_.Attach(nullptr, nullptr);
  cure_->Tray().SetAnimated(false);
  confirm_.reset();
  file_list_.reset();
  log_.reset();
  cure_.reset();
}

}  // namespace talvik::ui
