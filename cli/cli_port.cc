/*
 * Hands the workflow's callbacks on to the console, and turns a pending signal into a request to
 * stop.
 */
#include "cli/cli_port.h"

#include "cli/interrupt.h"
#include "cli/scan_summary.h"
#include "cli/text.h"
#include "engine/working_state.h"

namespace talvik::cli {

void CliPort::FileStarted(const TableStart& start) {
  console_.progress().StartTable(start.index, start.count, start.path);
}

void CliPort::DispatchPendingEvents() {
  // Nothing is cut off here: this only sets the flag, and never clears it when no signal is
  // pending.
  if (InterruptSignal() != 0) state_.StopRequested = true;
}

void CliPort::ShowWarning(const std::string& text) {
  if (show_warnings_) console_.Err(TerminalLines(text));
}

void CliPort::ShowScanSummary(const ScanFindings& findings) {
  if (show_warnings_) console_.Err(TerminalLines(ScanSummary(findings, directory_)));
}

void CliPort::ShowMessage(const std::string& text) { console_.Err(TerminalLines(text)); }

}  // namespace talvik::cli
