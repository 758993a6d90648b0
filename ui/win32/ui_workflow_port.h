#pragma once

// The workflow's port in the Win32 program: common::DesktopWorkflowPort
// (boxes, tray, file list window) with the hourglass and the dispatch of
// pending window messages between tables.

#include "ui/common/desktop_port.h"

namespace talvik::ui::win32 {

class UiWorkflowPort : public common::DesktopWorkflowPort {
 public:
  // Boxes through MessageBoxes().
  UiWorkflowPort();

  void BeginBusyCursor() override;
  void RestoreCursor() override;
  void DispatchPendingEvents() override;
};

}  // namespace talvik::ui::win32
