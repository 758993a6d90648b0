#include "cli/cli_port.h"

#include "cli/interrupt.h"
#include "cli/scan_summary.h"
#include "cli/text.h"
#include "engine/working_state.h"

namespace talvik::cli {

void CliPort::FileStarted(const TableStart& start) {
  if (static_cast<int>(measured_.size()) != start.count) {
    measured_.assign(static_cast<size_t>(start.count), {});
  }
  current_ = start.index;
  console_.progress().StartTable(start.index, start.count, start.path);
}

void CliPort::DispatchPendingEvents() {
  // The workflow dispatches right after it is done with a table, while the
  // shared DbfState still describes that table: keep it for the report.
  if (current_ >= 0 && current_ < static_cast<int>(measured_.size())) {
    measured_[static_cast<size_t>(current_)] = state_.Dbf;
  }
  current_ = -1;
  if (InterruptSignal() != 0) state_.StopRequested = true;
}

void CliPort::ShowWarning(const std::string& text) {
  if (show_warnings_) console_.Err(TerminalLines(ScanSummary(text, directory_)));
}

void CliPort::ShowMessage(const std::string& text) { console_.Err(TerminalLines(text)); }

}  // namespace talvik::cli
