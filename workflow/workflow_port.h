#pragma once

// What the directory check workflow needs from whoever shows it: the desktop
// program, talvik-cli and the tests each supply their own. Every front end
// implements WorkflowPort; one with windows also implements WindowPort and
// hands it out through windows(), and the workflow then drives the busy
// indication and the file list window through it.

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

// The busy indication and the windows of a desktop front end.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Remember the current cursor and show the busy one / restore it.
  virtual void BeginBusyCursor() = 0;
  virtual void RestoreCursor() = 0;
  // Switch the tray icon's animation on or off.
  virtual void SetTrayAnimated(bool on) = 0;
  // Show the file list window and bring it to the front.
  virtual void ShowFileList() = 0;
  // The user asked the scan or run in progress to end after the table in
  // hand: the windows say so until it has.
  virtual void WorkEndsAfterTable() {}
  // A scan or run has measured the table of entry `index` afresh (a scan
  // as it checks it, a run after it changed it): what is shown of it may
  // have changed.
  virtual void TableMeasured(int /*index*/) {}
  // A scan or run has ended: the tables it took may have changed.
  virtual void WorkEnded() {}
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
