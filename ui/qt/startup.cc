#include "ui/qt/startup.h"

#include <QApplication>

#include "engine/working_state.h"
#include "ui/qt/confirm_dialog.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/quick_search_dialog.h"

namespace talvik::ui {

Program::Program(WorkingState& state, StartupOptions options)
    : state_(state), options_(std::move(options)) {}

void Program::Start() {
  splash_.Load(options_.splash_candidates.isEmpty() ? SplashLibrary::DefaultCandidates()
                                                    : options_.splash_candidates);
  splash_.ShowLogoInfo();

  // Closing the main window ends the program, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);
  Modal::SetMainWindowClosed(false);

  cure_ = std::make_unique<TCure>(workflow_, state_);
  log_ = std::make_unique<TfLog>();
  file_list_ = std::make_unique<TfFileList>(list_, workflow_);
  header_info_ = std::make_unique<TfHeaderInfo>(list_, state_);
  confirm_ = std::make_unique<TfConfirm>(state_);
  open_db_ = std::make_unique<TfOpenDB>();
  file_list_->AttachHeaderInfo(header_info_.get());

  log_listener_ = state_.AddLogListener([this](const std::string& line) { log_->LogLine(line); });
  state_.SetConfirmHandler([this] { return confirm_->Ask(); });
  port_.Attach([this](bool on) { cure_->Tray().SetAnimated(on); }, [this] { ShowFileList(); });

  QuickSearchHook quick_search = options_.quick_search;
  if (!quick_search) quick_search = [this] { return open_db_->QuickSearch(); };
  cure_->SetFirstShowSteps({options_.pause_ms, options_.during_pause,
                            [this] { splash_.StopLogo(); }, std::move(quick_search)});
  cure_->show();
}

int Program::Exec() {
  if (Modal::MainWindowClosed()) return 0;
  return QApplication::exec();
}

void Program::ShowFileList() {
  file_list_->show();
  file_list_->raise();
  file_list_->activateWindow();
}

Program::~Program() {
  if (cure_ == nullptr) return;
  for (FormPlacement* placement : {&cure_->placement(), &log_->placement(),
                                   &file_list_->placement(), &header_info_->placement()}) {
    RunHandler([placement] { placement->SaveAtProgramEnd(); });
  }
  state_.RemoveLogListener(log_listener_);
  state_.SetConfirmHandler(nullptr);
  port_.Attach(nullptr, nullptr);
  cure_->Tray().SetAnimated(false);
  file_list_->AttachHeaderInfo(nullptr);
  open_db_.reset();
  confirm_.reset();
  header_info_.reset();
  file_list_.reset();
  log_.reset();
  cure_.reset();
}

}  // namespace talvik::ui
