#pragma once

// The commands of talvik-cli. Each returns the program's exit code
// (exit_codes.h); an engine error (talvik::Error) leaves them for main,
// which shows it and ends with kExitError. The working state is main's.

#include "cli/arguments.h"
#include "cli/console.h"
#include "engine/working_state.h"

namespace talvik::cli {

// check [--json] DIR: list and scan, report every table and the summary.
int CheckCommand(const Arguments& arguments, Console& console, WorkingState& state);
// repair|pack [--yes] DIR [TABLE...]: the check run, then the batch run.
int BatchCommand(const Arguments& arguments, Console& console, WorkingState& state);
// header FILE: the fields of the header window for one table.
int HeaderCommand(const Arguments& arguments, Console& console, WorkingState& state);
// bases: the registered bases, title TAB directory.
int BasesCommand(Console& console);

// Tells that a signal stopped the work; returns its exit code.
int ReportInterrupted(Console& console);

}  // namespace talvik::cli
