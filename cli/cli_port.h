#pragma once

// The workflow's port for a terminal or a script: no cursor, no tray, no
// windows. Messages go to stderr (the scan's summary in the CLI's words),
// the table in hand drives the progress display, and an interrupt (see
// interrupt.h) becomes StopRequested between two tables.

#include <string>
#include <utility>

#include "cli/console.h"
#include "engine/working_state.h"
#include "workflow/workflow_port.h"

namespace talvik::cli {

class CliPort : public WorkflowPort {
 public:
  // `directory` is the base as the user named it, for the summary's advice.
  CliPort(Console& console, WorkingState& state, std::string directory)
      : console_(console), state_(state), directory_(std::move(directory)) {}

  void DispatchPendingEvents() override;
  void ShowWarning(const std::string& text) override;
  void ShowScanSummary(const ScanFindings& findings) override;
  void ShowMessage(const std::string& text) override;
  void FileStarted(const TableStart& start) override;

  // Whether the scan's summary goes to stderr (the default) or is left to
  // the caller, which reports it with the tables.
  void set_show_warnings(bool on) { show_warnings_ = on; }

 private:
  Console& console_;
  WorkingState& state_;
  std::string directory_;
  bool show_warnings_ = true;
};

}  // namespace talvik::cli
