#include "ui/win32/confirm_dialog.h"

#include "ui/win32/controls.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {

TfConfirm::TfConfirm(WorkingState& /*state*/, std::function<void(bool on)> /*animate_tray*/)
    : window_(CreateWindowExW(0, L"STATIC", L"Требуется подтверждение", WS_POPUP | WS_CAPTION, 0, 0,
                              371, 226, nullptr, nullptr, Instance(), nullptr)) {}

TfConfirm::~TfConfirm() { DestroyWindow(window_); }

int TfConfirm::Ask() { return Modal::Run(window_, 2); }

}  // namespace talvik::ui::win32
