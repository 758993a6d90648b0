#include "ui/common/desktop_port.h"

#include "ui/common/handlers.h"

namespace talvik::ui::common {

void DesktopWorkflowPort::Attach(std::function<void(bool on)> set_tray_animated,
                                 std::function<void()> show_file_list) {
  set_tray_animated_ = std::move(set_tray_animated);
  show_file_list_ = std::move(show_file_list);
}

void DesktopWorkflowPort::SetTrayAnimated(bool on) {
  if (set_tray_animated_) set_tray_animated_(on);
}

void DesktopWorkflowPort::ShowFileList() {
  if (show_file_list_) show_file_list_();
}

void DesktopWorkflowPort::ShowWarning(const std::string& text) { ShowWarningBox(boxes_, text); }

void DesktopWorkflowPort::ShowMessage(const std::string& text) { ShowPlainBox(boxes_, text); }

}  // namespace talvik::ui::common
