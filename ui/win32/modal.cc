#include "ui/win32/modal.h"

#include <algorithm>
#include <vector>

#include "text/wide_text.h"

namespace talvik::ui::win32 {
namespace {

struct Loop {
  HWND dialog;
  bool ended = false;
  int result = 0;
};

// The modal loops running now, innermost last.
std::vector<Loop*>& Loops() {
  static std::vector<Loop*> loops;
  return loops;
}

Modal::Hook& DialogHook() {
  static Modal::Hook hook;
  return hook;
}

Modal::BoxHook& BoxHookOf() {
  static Modal::BoxHook hook;
  return hook;
}

// While a dialog or box is up, the program's other windows take no input:
// every enabled top-level window of this thread but `keep` is disabled for
// the scope's life, and enabled again at its end.
class OtherWindowsDisabled {
 public:
  explicit OtherWindowsDisabled(HWND keep) : keep_(keep) {
    EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
    for (HWND window : disabled_) EnableWindow(window, FALSE);
  }
  ~OtherWindowsDisabled() { Restore(); }
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

  // Enables them again now (once).
  void Restore() {
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
      if (IsWindow(*it)) EnableWindow(*it, TRUE);
    }
    disabled_.clear();
  }

 private:
  static BOOL CALLBACK Collect(HWND window, LPARAM self) {
    auto* scope = reinterpret_cast<OtherWindowsDisabled*>(self);
    if (window != scope->keep_ && IsWindowEnabled(window)) scope->disabled_.push_back(window);
    return TRUE;
  }

  HWND keep_;
  std::vector<HWND> disabled_;
};

// EnumThreadWindows' callback: the first visible window, into the HWND at
// `out`.
BOOL CALLBACK TakeFirstVisible(HWND window, LPARAM out) {
  if (!IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}

// The window a box belongs to: the program's active one, else its top
// visible window, so that the box stays in front of the program's windows.
HWND BoxOwner() {
  if (HWND active = GetActiveWindow()) return active;
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeFirstVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

UINT IconOf(common::BoxIcon icon) {
  switch (icon) {
    case common::BoxIcon::kWarning:
      return MB_ICONWARNING;
    case common::BoxIcon::kError:
      return MB_ICONERROR;
    case common::BoxIcon::kNone:
      break;
  }
  return 0;
}

class Win32MessageBoxes : public common::MessageBoxPort {
 public:
  std::string ExecutableName() const override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length < path.size()) {
        path.resize(length);
        return WideToUtf8(path);
      }
      path.resize(path.size() * 2);
    }
  }

  void ShowBox(const common::Box& box) override {
    common::ModalGate::Run(
        [&box] {
          HWND owner = BoxOwner();
          // The box itself disables its owner and enables it again before
          // it goes, so that the owner gets the activation back.
          const OtherWindowsDisabled others(owner);
          if (BoxHookOf()) {
            BoxHookOf()(box);
            return IDOK;
          }
          return MessageBoxW(owner, Utf8ToWide(box.text).c_str(), Utf8ToWide(box.caption).c_str(),
                             MB_OK | IconOf(box.icon));
        },
        IDOK);
  }
};

int RunLoop(HWND dialog, int cancel_result, OtherWindowsDisabled& others) {
  Loop loop{dialog};
  Loops().push_back(&loop);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  MSG message;
  while (!loop.ended) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      loop.result = cancel_result;
      break;
    }
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner first, so that Windows gives it the activation back.
  others.Restore();
  if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
  Loops().erase(std::find(Loops().begin(), Loops().end(), &loop));
  return loop.result;
}

}  // namespace

int Modal::Run(HWND dialog, int cancel_result) {
  return common::ModalGate::Run(
      [dialog, cancel_result] {
        OtherWindowsDisabled others(dialog);
        return DialogHook() ? DialogHook()(dialog) : RunLoop(dialog, cancel_result, others);
      },
      cancel_result);
}

void Modal::End(HWND dialog, int result) {
  for (Loop* loop : Loops()) {
    if (loop->dialog == dialog && !loop->ended) {
      loop->ended = true;
      loop->result = result;
      // Wakes GetMessageW when nothing else is waiting.
      PostMessageW(dialog, WM_NULL, 0, 0);
      return;
    }
  }
}

bool Modal::Running(HWND dialog) {
  return std::any_of(Loops().begin(), Loops().end(),
                     [dialog](const Loop* loop) { return loop->dialog == dialog; });
}

void Modal::SetHook(Hook hook) { DialogHook() = std::move(hook); }

void Modal::SetBoxHook(BoxHook hook) { BoxHookOf() = std::move(hook); }

common::MessageBoxPort& MessageBoxes() {
  static Win32MessageBoxes boxes;
  return boxes;
}

void RunHandler(const std::function<void()>& handler) {
  common::RunHandler(MessageBoxes(), handler);
}

}  // namespace talvik::ui::win32
