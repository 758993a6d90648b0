#pragma once

// The workflow's port in the desktop program: the override cursor, the tray
// animation, event dispatch between tables, the warning and plain message
// boxes, and the file list window.

#include <functional>

#include "workflow/workflow_port.h"

namespace talvik::ui {

class TrayAnimation;

class UiWorkflowPort : public WorkflowPort, public WindowPort {
 public:
  // The tray and the file list window come to life after the workflow; the
  // port works without them until they are attached.
  void Attach(TrayAnimation* tray, std::function<void()> show_file_list);

  void BeginBusyCursor() override;
  void RestoreCursor() override;
  void SetTrayAnimated(bool on) override;
  void DispatchPendingEvents() override;
  void ShowWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void ShowFileList() override;
  WindowPort* windows() override { return this; }

 private:
  TrayAnimation* tray_ = nullptr;
  std::function<void()> show_file_list_;
};

}  // namespace talvik::ui
