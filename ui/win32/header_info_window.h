#pragma once

// TfHeaderInfo, the header information window. Stand-in: a hidden, empty
// window with the class's interface, until the window itself is built.

#include <windows.h>

#include <string>

#include "ui/win32/form_placement.h"

namespace talvik {
class FileList;
class WorkingState;
}  // namespace talvik

namespace talvik::ui::win32 {

class TfHeaderInfo {
 public:
  TfHeaderInfo(const FileList& list, WorkingState& state);
  ~TfHeaderInfo();
  TfHeaderInfo(const TfHeaderInfo&) = delete;
  TfHeaderInfo& operator=(const TfHeaderInfo&) = delete;

  HWND hwnd() const { return window_; }
  common::FormPlacement& placement() { return placement_; }
  void ShowHeaderInfo(const std::string& path);

 private:
  HWND window_;
  FormPlacement placement_;
};

}  // namespace talvik::ui::win32
