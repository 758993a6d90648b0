#pragma once

// The workflow's port in the desktop program: the summary and the re-index
// reminder in the program's boxes, the tray animation and the file list
// window once they exist. The busy cursor and the dispatch of events
// between tables are the toolkit's.

#include <functional>
#include <string>

#include "workflow/workflow_port.h"

namespace talvik::ui::common {

class MessageBoxPort;

class DesktopWorkflowPort : public WorkflowPort, public WindowPort {
 public:
  explicit DesktopWorkflowPort(MessageBoxPort& boxes) : boxes_(boxes) {}

  // The tray and the file list window come to life after the workflow; the
  // port works without them until they are attached (empty functions:
  // detached).
  void Attach(std::function<void(bool on)> set_tray_animated, std::function<void()> show_file_list);

  void SetTrayAnimated(bool on) override;
  void ShowFileList() override;
  // The warning box, and the plain box with the application title.
  void ShowWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  WindowPort* windows() override { return this; }

 private:
  MessageBoxPort& boxes_;
  std::function<void(bool on)> set_tray_animated_;
  std::function<void()> show_file_list_;
};

}  // namespace talvik::ui::common
