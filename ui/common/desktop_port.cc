#include "ui/common/desktop_port.h"

#include "ui/common/handlers.h"

namespace talvik::ui::common {

void DesktopWorkflowPort::Attach(std::function<void(bool on)> set_tray_animated,
                                 std::function<void()> show_file_list,
                                 std::function<void(const std::string& tip)> set_tray_tip) {
  set_tray_animated_ = std::move(set_tray_animated);
  show_file_list_ = std::move(show_file_list);
  set_tray_tip_ = std::move(set_tray_tip);
  tip_.clear();
}

void DesktopWorkflowPort::BeginBusyCursor() { busy_.BeginBusyCursor(); }

void DesktopWorkflowPort::RestoreCursor() { busy_.EndBusyCursor(); }

void DesktopWorkflowPort::DispatchPendingEvents() {
  busy_.DispatchPendingEvents(BusyPort::Input::kDispatched);
}

void DesktopWorkflowPort::SetTrayAnimated(bool on) {
  if (!on) {
    table_in_hand_ = false;
    SetTip("");
  }
  if (set_tray_animated_) set_tray_animated_(on);
}

void DesktopWorkflowPort::ShowFileList() {
  if (show_file_list_) show_file_list_();
}

void DesktopWorkflowPort::ShowWarning(const std::string& text) { ShowWarningBox(boxes_, text); }

void DesktopWorkflowPort::ShowMessage(const std::string& text) { ShowPlainBox(boxes_, text); }

void DesktopWorkflowPort::FileStarted(const TableStart& start) {
  in_hand_ = start;
  table_in_hand_ = true;
  pacer_.Restart();
  SetTip(WorkToolTip(in_hand_, 0));
}

void DesktopWorkflowPort::TableProgress(int64_t done, int64_t total) {
  if (!table_in_hand_ || !pacer_.Due()) return;
  SetTip(WorkToolTip(in_hand_, PercentDone(done, total)));
  DispatchPendingEvents();
}

void DesktopWorkflowPort::SetTip(const std::string& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  if (set_tray_tip_) set_tray_tip_(tip_);
}

}  // namespace talvik::ui::common
