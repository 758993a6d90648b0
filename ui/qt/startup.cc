#include "ui/qt/startup.h"

#include <QApplication>
#include <stdexcept>

#include "engine/working_state.h"
#include "ui/qt/confirm_dialog.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/quick_search_dialog.h"

namespace talvik::ui {

using common::ProgramWindow;

Program::Program(WorkingState& state, StartupOptions options)
    : state_(state), options_(std::move(options)), sequence_(state_, *this, MessageBoxes()) {}

void Program::Start() {
  // Closing the main window ends the program, whatever else is open.
  QApplication::setQuitOnLastWindowClosed(false);
  sequence_.Start();
}

int Program::Exec() {
  return sequence_.Exec([] { return QApplication::exec(); });
}

Program::~Program() { sequence_.End(); }

void Program::LoadSplash() {
  splash_.Load(options_.splash_candidates.isEmpty() ? SplashLibrary::DefaultCandidates()
                                                    : options_.splash_candidates);
}

void Program::ShowLogoInfo() { splash_.ShowLogoInfo(); }

void Program::Create(ProgramWindow window) {
  switch (window) {
    case ProgramWindow::kCure:
      cure_ = std::make_unique<TCure>(
          workflow_, state_,
          options_.drive_roots ? *options_.drive_roots : common::UserDriveRoots());
      return;
    case ProgramWindow::kLog:
      log_ = std::make_unique<TfLog>();
      return;
    case ProgramWindow::kFileList:
      file_list_ = std::make_unique<TfFileList>(list_, workflow_);
      return;
    case ProgramWindow::kHeaderInfo:
      header_info_ = std::make_unique<TfHeaderInfo>(list_);
      return;
    case ProgramWindow::kConfirm:
      // "Сохранить копию" animates the main window's tray while it copies.
      confirm_ = std::make_unique<TfConfirm>(
          state_, [this]() -> TrayAnimation* { return cure_ ? &cure_->Tray() : nullptr; });
      return;
    case ProgramWindow::kOpenDB:
      open_db_ = std::make_unique<TfOpenDB>();
      return;
  }
}

void Program::ConnectWindows() {
  file_list_->AttachHeaderInfo(header_info_.get());
  port_.Attach([this](bool on) { cure_->Tray().SetAnimated(on); }, [this] { ShowFileList(); },
               [this](const std::string& tip) { cure_->Tray().SetToolTip(tip); });
  QuickSearchHook quick_search = options_.quick_search;
  if (!quick_search) quick_search = [this] { return open_db_->QuickSearch(); };
  cure_->SetFirstShowSteps({options_.pause_ms, options_.during_pause,
                            [this] { splash_.StopLogo(); }, std::move(quick_search)});
}

void Program::DisconnectWindows() {
  port_.Attach(nullptr, nullptr);
  cure_->Tray().SetAnimated(false);
  cure_->Tray().SetToolTip("");
  file_list_->AttachHeaderInfo(nullptr);
}

void Program::LogLine(const std::string& line) { log_->LogLine(line); }

ConfirmAnswer Program::AskConfirmation() { return confirm_->Ask(); }

void Program::ShowMainWindow() { cure_->show(); }

common::FormPlacement& Program::PlacementOf(ProgramWindow window) {
  switch (window) {
    case ProgramWindow::kCure:
      return cure_->placement();
    case ProgramWindow::kLog:
      return log_->placement();
    case ProgramWindow::kFileList:
      return file_list_->placement();
    case ProgramWindow::kHeaderInfo:
      return header_info_->placement();
    case ProgramWindow::kConfirm:
    case ProgramWindow::kOpenDB:
      break;
  }
  throw std::invalid_argument("a window that remembers no placement");
}

void Program::Destroy(ProgramWindow window) {
  switch (window) {
    case ProgramWindow::kCure:
      return cure_.reset();
    case ProgramWindow::kLog:
      return log_.reset();
    case ProgramWindow::kFileList:
      return file_list_.reset();
    case ProgramWindow::kHeaderInfo:
      return header_info_.reset();
    case ProgramWindow::kConfirm:
      return confirm_.reset();
    case ProgramWindow::kOpenDB:
      return open_db_.reset();
  }
}

void Program::ShowFileList() {
  file_list_->show();
  file_list_->raise();
  file_list_->activateWindow();
}

}  // namespace talvik::ui
