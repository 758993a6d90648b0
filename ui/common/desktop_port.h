#pragma once

// The workflow's port in the desktop program: the summary and the re-index
// reminder in the program's boxes, the tray animation, its tip and the file
// list window once they exist; the busy cursor and the dispatch of every
// pending event, the user's input too, through the toolkit's BusyPort.
//
// While a scan or run works on one table, the engine's progress reports
// come here (TableProgress, installed by the program as the working state's
// progress listener): at most once every kLiveDispatchIntervalMs the tray's
// tip says how far the table is (work_progress.h) and pending events run,
// so the windows repaint and the tray animates during a long table too.
// The tip is set as each table starts and cleared when the tables are done.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/common/busy_port.h"
#include "ui/common/work_progress.h"
#include "workflow/workflow_port.h"

namespace talvik::ui::common {

class MessageBoxPort;

class DesktopWorkflowPort : public WorkflowPort, public WindowPort {
 public:
  DesktopWorkflowPort(MessageBoxPort& boxes, BusyPort& busy,
                      DispatchPacer::Clock clock = &std::chrono::steady_clock::now)
      : boxes_(boxes), busy_(busy), pacer_(std::move(clock)) {}

  // The tray and the windows, which come to life after the workflow; the
  // port works without them until they are attached (empty functions:
  // detached).
  struct Windows {
    std::function<void(bool on)> set_tray_animated;
    std::function<void()> show_file_list;
    // Sets the tray icon's tip ("": none).
    std::function<void(const std::string& tip)> set_tray_tip;
    // A scan or run has ended: the header window shows its table afresh.
    std::function<void()> work_ended;
    // A scan or run has measured the table of an entry: the header window
    // shows it afresh when it shows that entry.
    std::function<void(int index)> table_measured;
  };
  void Attach(Windows windows);

  // The busy cursor and the tray animation for the work's time; once its
  // tables are done the animation stops, the tip goes and the windows show
  // their tables afresh; the cursor comes back as the work ends. A check
  // run's list is shown when it has ended.
  void WorkStarted() override;
  void TablesDone() override;
  void WorkEnded() override;
  void CheckRunEnded() override;
  void DispatchPendingEvents() override;
  // The tip keeps a last line saying that the work ends after the table in
  // hand (Workflow::kEndsAfterTableLine), until it has.
  void WorkEndsAfterTable() override;
  void TableMeasured(int index) override;
  // The warning box, and the plain box with the application title.
  void ShowWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void FileStarted(const TableStart& start) override;
  WindowPort* windows() override { return this; }

  // The engine's progress on the table in hand: `done` bytes of `total`.
  void TableProgress(int64_t done, int64_t total);

 private:
  // The tip for the table in hand, `percent` of it done.
  void SetWorkTip(int percent);
  void SetTip(const std::string& tip);

  MessageBoxPort& boxes_;
  BusyPort& busy_;
  Windows windows_;
  DispatchPacer pacer_;
  TableStart in_hand_;
  bool table_in_hand_ = false;
  int percent_ = 0;
  bool ends_after_table_ = false;
  std::string tip_;
};

}  // namespace talvik::ui::common
