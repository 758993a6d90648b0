#pragma once

// The workflow's port for a terminal or a script: no cursor, no tray, no
// windows. Messages go to stderr, the table in hand drives the progress
// display, and an interrupt (see interrupt.h) becomes StopRequested between
// two tables.

#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "engine/dbf_header.h"
#include "engine/working_state.h"
#include "workflow/workflow_port.h"

namespace talvik::cli {

class CliPort : public WorkflowPort {
 public:
  CliPort(Console& console, WorkingState& state) : console_(console), state_(state) {}

  void DispatchPendingEvents() override;
  void ShowWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void FileStarted(const TableStart& start) override;

  // Whether the scan's summary goes to stderr (the default) or is left to
  // the caller, which reports it with the tables.
  void set_show_warnings(bool on) { show_warnings_ = on; }

  // The header and lengths of each entry as its last scan or run left them
  // in the shared DbfState, by list index; none for an entry not reached.
  const std::vector<std::optional<DbfState>>& measured() const { return measured_; }

 private:
  Console& console_;
  WorkingState& state_;
  bool show_warnings_ = true;
  int current_ = -1;
  std::vector<std::optional<DbfState>> measured_;
};

}  // namespace talvik::cli
