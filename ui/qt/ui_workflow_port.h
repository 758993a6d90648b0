#pragma once

// The workflow's port in the Qt program: common::DesktopWorkflowPort (boxes,
// tray, file list window) with Qt's override cursor and event dispatch.

#include "ui/common/desktop_port.h"

namespace talvik::ui {

class UiWorkflowPort : public common::DesktopWorkflowPort {
 public:
  // Boxes through MessageBoxes().
  UiWorkflowPort();

  void BeginBusyCursor() override;
  void RestoreCursor() override;
  void DispatchPendingEvents() override;
};

}  // namespace talvik::ui
