/*
 * Passes the workflow's notifications on to the busy cursor, the message boxes and the attached
 * window functions, each of which may be empty. FileStarted opens a table, TableProgress updates
 * its tip at the pacer's rate, and TablesDone closes it. All tip changes go through SetTip, which
 * remembers the last text.
 */
#include "ui/common/desktop_port.h"

#include "ui/common/handlers.h"
#include "workflow/workflow.h"

namespace talvik::ui::common {

void DesktopWorkflowPort::Attach(Windows windows) {
  windows_ = std::move(windows);
  // Forgets the old tip, so the first one after attaching reaches the new windows even when its
  // text is the same.
  tip_.clear();
}

void DesktopWorkflowPort::WorkStarted() {
  busy_.BeginBusyCursor();
  if (windows_.set_tray_animated) windows_.set_tray_animated(true);
}

void DesktopWorkflowPort::TablesDone() {
  table_in_hand_ = false;
  ends_after_table_ = false;
  SetTip("");
  if (windows_.set_tray_animated) windows_.set_tray_animated(false);
  if (windows_.work_ended) windows_.work_ended();
}

void DesktopWorkflowPort::WorkEnded() { busy_.EndBusyCursor(); }

void DesktopWorkflowPort::DispatchPendingEvents() {
  busy_.DispatchPendingEvents(BusyPort::Input::kDispatched);
}

void DesktopWorkflowPort::CheckRunEnded() {
  if (windows_.show_file_list) windows_.show_file_list();
}

void DesktopWorkflowPort::WorkEndsAfterTable() {
  ends_after_table_ = true;
  // Rebuilds the tip at the last percentage shown, so the added line need not wait for the next
  // progress report.
  if (table_in_hand_) SetWorkTip(percent_);
}

void DesktopWorkflowPort::TableMeasured(int index) {
  if (windows_.table_measured) windows_.table_measured(index);
}

void DesktopWorkflowPort::ShowWarning(const std::string& text) { ShowWarningBox(boxes_, text); }

void DesktopWorkflowPort::ShowMessage(const std::string& text) { ShowPlainBox(boxes_, text); }

void DesktopWorkflowPort::FileStarted(const TableStart& start) {
  in_hand_ = start;
  table_in_hand_ = true;
  pacer_.Restart();
  SetWorkTip(0);
}

void DesktopWorkflowPort::TableProgress(int64_t done, int64_t total) {
  // Reports that arrive between tables are dropped before the pacer is asked.
  if (!table_in_hand_ || !pacer_.Due()) return;
  SetWorkTip(PercentDone(done, total));
  DispatchPendingEvents();
}

void DesktopWorkflowPort::SetWorkTip(int percent) {
  percent_ = percent;
  SetTip(WorkToolTip(in_hand_, percent, ends_after_table_ ? Workflow::kEndsAfterTableLine : ""));
}

void DesktopWorkflowPort::SetTip(const std::string& tip) {
  // Progress that leaves the text as it was does not touch the tray.
  if (tip == tip_) return;
  tip_ = tip;
  if (windows_.set_tray_tip) windows_.set_tray_tip(tip_);
}

}  // namespace talvik::ui::common
