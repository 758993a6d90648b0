#include "ui/win32/startup.h"

#include "ui/win32/confirm_dialog.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/quick_search_dialog.h"

namespace talvik::ui::win32 {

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
    : DesktopProgram(state, std::move(options), MessageBoxes(), Busy()) {}

Program::~Program() { End(); }

std::unique_ptr<TCure> Program::MakeCure() { return std::make_unique<TCure>(workflow_, state_); }

std::unique_ptr<TfConfirm> Program::MakeConfirm() {
  return std::make_unique<TfConfirm>(state_, [this](bool on) {
    if (cure_) cure_->Tray().SetAnimated(on);
  });
}

void Program::ConnectToolkit() {
  // The other windows belong to the main window: the task bar shows the
  // program once, and minimising the main window takes them along.
  for (HWND window : {log_->hwnd(), file_list_->hwnd(), header_info_->hwnd()}) {
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(cure_->hwnd()));
  }
  // The dialogs keep the main window from input while they are up; the
  // confirmation knows whether the run that asks animates the tray.
  confirm_->SetOwner(cure_->hwnd());
  confirm_->SetTrayQuery([this] { return cure_->Tray().Animated(); });
  open_db_->SetOwner(cure_->hwnd());
  // They are not in the task switcher: Ctrl+Tab goes round them.
  cycle_ = std::make_unique<WindowCycle>(
      std::vector<HWND>{cure_->hwnd(), file_list_->hwnd(), header_info_->hwnd(), log_->hwnd()});
}

void Program::DisconnectToolkit() {
  cycle_.reset();
  confirm_->SetTrayQuery(nullptr);
}

void Program::ShowFileList() { file_list_->Show(); }

void Program::ShowMainWindow() { cure_->Show(); }

}  // namespace talvik::ui::win32
