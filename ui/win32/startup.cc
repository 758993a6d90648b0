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

Win32Program::Win32Program(WorkingState& state, StartupOptions options)
    : DesktopProgram(state, std::move(options), MessageBoxes(), Busy()) {}

Win32Program::~Win32Program() { End(); }

std::unique_ptr<TCure> Win32Program::MakeMainWindow() {
  return std::make_unique<TCure>(workflow_, state_);
}

std::unique_ptr<TfConfirm> Win32Program::MakeConfirmDialog() {
  return std::make_unique<TfConfirm>(state_, [this](bool on) {
    if (main_window_) main_window_->Tray().SetAnimated(on);
  });
}

void Win32Program::ConnectToolkit() {
  // The other windows belong to the main window: the task bar shows the
  // program once, and minimising the main window takes them along.
  for (HWND window : {log_window_->hwnd(), file_list_window_->hwnd(), header_window_->hwnd()}) {
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(main_window_->hwnd()));
  }
  // The dialogs keep the main window from input while they are up; the
  // confirmation knows whether the run that asks animates the tray.
  confirm_dialog_->SetOwner(main_window_->hwnd());
  confirm_dialog_->SetTrayQuery([this] { return main_window_->Tray().Animated(); });
  quick_search_dialog_->SetOwner(main_window_->hwnd());
  // They are not in the task switcher: Ctrl+Tab goes round them.
  cycle_ = std::make_unique<WindowCycle>(
      std::vector<HWND>{main_window_->hwnd(), file_list_window_->hwnd(), header_window_->hwnd(),
                        log_window_->hwnd()});
}

void Win32Program::DisconnectToolkit() {
  cycle_.reset();
  confirm_dialog_->SetTrayQuery(nullptr);
}

void Win32Program::ShowFileList() { file_list_window_->Show(); }

void Win32Program::ShowMainWindow() { main_window_->Show(); }

}  // namespace talvik::ui::win32
