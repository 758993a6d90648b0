#pragma once

// TfFileList, the window of the DBF file list. Stand-in: a hidden, empty
// window with the class's interface, until the window itself is built.

#include <windows.h>

#include "ui/win32/form_placement.h"

namespace talvik {
class FileList;
class Workflow;
}  // namespace talvik

namespace talvik::ui::win32 {

class TfHeaderInfo;

class TfFileList {
 public:
  TfFileList(FileList& list, Workflow& workflow);
  ~TfFileList();
  TfFileList(const TfFileList&) = delete;
  TfFileList& operator=(const TfFileList&) = delete;

  HWND hwnd() const { return window_; }
  void AttachHeaderInfo(TfHeaderInfo* header_info) { header_info_ = header_info; }
  common::FormPlacement& placement() { return placement_; }
  // Shows the window placed, in front, active.
  void Show();

 private:
  HWND window_;
  FormPlacement placement_;
  TfHeaderInfo* header_info_ = nullptr;
};

}  // namespace talvik::ui::win32
