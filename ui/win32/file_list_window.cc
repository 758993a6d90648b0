#include "ui/win32/file_list_window.h"

#include "ui/common/application_key.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {

TfFileList::TfFileList(FileList& /*list*/, Workflow& /*workflow*/)
    : window_(CreateWindowExW(0, L"STATIC", L"Список DBF-файлов", WS_OVERLAPPEDWINDOW, 0, 0, 246,
                              299, nullptr, nullptr, Instance(), nullptr)),
      placement_(window_, common::kFileListSection, FormPlacement::Sizing::kSizeable) {}

TfFileList::~TfFileList() { DestroyWindow(window_); }

void TfFileList::Show() {
  if (!IsWindowVisible(window_)) RunHandler([this] { placement_.Restore(); });
  ShowPlaced(window_);
  SetForegroundWindow(window_);
}

}  // namespace talvik::ui::win32
