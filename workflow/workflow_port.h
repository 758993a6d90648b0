#pragma once

// What the directory check workflow needs from whoever shows it: the desktop
// program, talvik-cli and the tests each supply their own. Every front end
// implements WorkflowPort; one with windows also implements WindowPort and
// hands it out through windows(), and the workflow then tells it when work
// starts and ends.

#include <string>

#include "workflow/scan_findings.h"

namespace talvik {

// What a scan or run does to the table it takes.
enum class TableWork { kCheck, kRepair, kPack };

// The table a scan or run is about to take.
struct TableStart {
  TableWork work = TableWork::kCheck;
  int index = 0;  // its entry in the list
  int count = 0;  // the list's Count, read as the loop began
  // Its place among the tables this scan or run takes, 1 for the first, out
  // of `of`: every entry for a scan, the marked ones for a run (counted
  // afresh at each table, since the user may mark more while a run works).
  int place = 1;
  int of = 1;
  std::string path;
};

// What a front end with windows learns of the work in progress; it decides
// what its cursor, its tray icon and its windows do about it.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // A scan or run begins: the user waits until WorkEnded.
  virtual void WorkStarted() = 0;
  // The scan or run has taken its last table (or a failure ended it): the
  // tables it took may have changed. Its closing words follow: a run's
  // closing line, and WorkEnded.
  virtual void TablesDone() = 0;
  // The scan or run has said its last word; the user no longer waits.
  virtual void WorkEnded() = 0;
  // A check run has listed and scanned its directory, which is there to be
  // looked at now.
  virtual void CheckRunEnded() = 0;
  // The user asked the scan or run in progress to end after the table in
  // hand: the windows say so until it has.
  virtual void WorkEndsAfterTable() {}
  // A scan or run has measured the table of entry `index` afresh (a scan
  // as it checks it, a run after it changed it): what is shown of it may
  // have changed.
  virtual void TableMeasured(int /*index*/) {}
};

class WorkflowPort {
 public:
  virtual ~WorkflowPort() = default;

  // Between two tables: let pending events run (repaints, the finish
  // button, toggles), or whatever else may ask the loop to stop.
  virtual void DispatchPendingEvents() = 0;
  // The standard warning box (caption "Warning", one OK); returns when closed.
  virtual void ShowWarning(const std::string& text) = 0;
  // What a check found across the base, when it found anything: by default
  // the desktop program's summary, advising its buttons, as a warning.
  virtual void ShowScanSummary(const ScanFindings& findings) {
    ShowWarning(SummaryText(findings, ButtonAdvice()));
  }
  // The plain message box (application title, no icon, one OK).
  virtual void ShowMessage(const std::string& text) = 0;
  // A scan or run is about to take a table.
  virtual void FileStarted(const TableStart& /*start*/) {}
  // The windows, for a front end that has them; none by default.
  virtual WindowPort* windows() { return nullptr; }
};

}  // namespace talvik
