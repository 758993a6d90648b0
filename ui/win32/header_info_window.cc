#include "ui/win32/header_info_window.h"

#include "ui/common/application_key.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {

TfHeaderInfo::TfHeaderInfo(const FileList& /*list*/, WorkingState& /*state*/)
    : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION, 0, 0, 231, 244, nullptr,
                              nullptr, Instance(), nullptr)),
      placement_(window_, common::kHeaderSection, FormPlacement::Sizing::kFixed) {}

TfHeaderInfo::~TfHeaderInfo() { DestroyWindow(window_); }

void TfHeaderInfo::ShowHeaderInfo(const std::string& path) { SetText(window_, path); }

}  // namespace talvik::ui::win32
