#include "ui/win32/startup.h"

#include <stdexcept>

#include "ui/common/handlers.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/modal.h"
#include "ui/win32/quick_search_dialog.h"

namespace talvik::ui::win32 {

using common::ProgramWindow;

int RunEventLoop() {
  MSG message;
  while (!common::ModalGate::MainWindowClosed()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got < 0) return 1;
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

Program::Program(WorkingState& state, StartupOptions options)
    : state_(state), options_(std::move(options)), sequence_(state_, *this, MessageBoxes()) {}

Program::~Program() { sequence_.End(); }

void Program::Start() { sequence_.Start(); }

int Program::Exec() {
  return sequence_.Exec([] { return RunEventLoop(); });
}

void Program::LoadSplash() {
  splash_.Load(options_.splash_candidates.empty() ? SplashLibrary::DefaultCandidates()
                                                  : options_.splash_candidates);
}

void Program::ShowLogoInfo() { splash_.ShowLogoInfo(); }

void Program::Create(ProgramWindow window) {
  switch (window) {
    case ProgramWindow::kCure:
      cure_ = std::make_unique<TCure>(workflow_, state_);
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
      confirm_ = std::make_unique<TfConfirm>(state_, [this](bool on) {
        if (cure_) cure_->Tray().SetAnimated(on);
      });
      return;
    case ProgramWindow::kOpenDB:
      open_db_ = std::make_unique<TfOpenDB>();
      return;
  }
}

void Program::ConnectWindows() {
  file_list_->AttachHeaderInfo(header_info_.get());
  // The dialogs keep the main window from input while they are up; the
  // confirmation knows whether the run that asks animates the tray.
  confirm_->SetOwner(cure_->hwnd());
  confirm_->SetTrayQuery([this] { return cure_->Tray().Animated(); });
  open_db_->SetOwner(cure_->hwnd());
  port_.Attach([this](bool on) { cure_->Tray().SetAnimated(on); }, [this] { file_list_->Show(); },
               [this](const std::string& tip) { cure_->Tray().SetToolTip(tip); });
  QuickSearchHook quick_search = options_.quick_search;
  if (!quick_search) quick_search = [this] { return open_db_->QuickSearch(); };
  cure_->SetFirstShowSteps({options_.pause_ms, options_.during_pause,
                            [this] { splash_.StopLogo(); }, std::move(quick_search)});
}

void Program::DisconnectWindows() {
  port_.Attach(nullptr, nullptr);
  cure_->Tray().SetToolTip("");
  confirm_->SetTrayQuery(nullptr);
  cure_->Tray().SetAnimated(false);
  file_list_->AttachHeaderInfo(nullptr);
}

void Program::LogLine(const std::string& line) { log_->LogLine(line); }

ConfirmAnswer Program::AskConfirmation() { return confirm_->Ask(); }

void Program::ShowMainWindow() { cure_->Show(); }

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

}  // namespace talvik::ui::win32
