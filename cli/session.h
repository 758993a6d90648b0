#pragma once

// One workflow driven from the command line: the file list, the port and the
// workflow, with every log line written to stdout as it comes, the progress
// of the table in hand on the progress display, and interrupts turned into
// a stop after the table in hand. Listeners are removed when it ends.

#include <string>

#include "cli/cli_port.h"
#include "cli/console.h"
#include "cli/interrupt.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::cli {

class Session {
 public:
  // `directory`: the base as the user named it. With `log_on_stderr`, log
  // lines go to stderr, leaving stdout to a report of its own (JSON).
  Session(Console& console, WorkingState& state, const std::string& directory,
          bool log_on_stderr = false);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  WorkingState& state;
  FileList list;
  CliPort port;
  Workflow workflow;

 private:
  InterruptGuard interrupts_;
  int log_token_;
};

// Empty when `directory` can be listed; otherwise the message that says why
// not, naming it.
std::string DirectoryProblem(const std::string& directory);

}  // namespace talvik::cli
