/*
 * Ties a workflow's log lines and byte progress to the console while a session lives, and words
 * the reason a directory cannot be listed. The working state is borrowed, so it must outlive the
 * session.
 */
#include "cli/session.h"

#include "cli/platform.h"
#include "engine/error.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "text/escaping.h"

namespace talvik::cli {

// The file list has no initializer here: it is declared before the port and the workflow, so it
// exists when they take it.
Session::Session(Console& console, WorkingState& working, const std::string& directory,
                 bool log_on_stderr)
    : state(working), port(console, working, directory), workflow(list, port, working) {
  // Each command names the tables the check could not read in its own
  // report (UncheckedLine), and check what the dictionary says of each on
  // its line: once.
  workflow.SetLogEntryFindings(false);
  log_token_ = state.AddLogListener([&console, log_on_stderr](const std::string& line) {
    if (log_on_stderr) {
      console.Err(line);
    } else {
      console.Out(line);
    }
  });
  if (console.progress().enabled()) {
    state.SetProgressListener(
        [&console](int64_t done, int64_t total) { console.progress().Bytes(done, total); });
  }
}

// Both listeners capture the console by reference, so the state, which lives on, must not keep
// them.
Session::~Session() {
  state.RemoveLogListener(log_token_);
  state.SetProgressListener(nullptr);
}

std::string DirectoryProblem(const std::string& directory) {
  const DirectoryLook look = LookAtDirectory(directory);
  std::string why;
  switch (look.state) {
    case DirectoryState::kListable:
      return {};
    case DirectoryState::kMissing:
      why = "каталог не найден";
      break;
    case DirectoryState::kNotDirectory:
      why = "это не каталог";
      break;
    case DirectoryState::kDenied:
      why = "нет доступа к каталогу";
      break;
    case DirectoryState::kOther:
      why = "каталог не открывается: " + IoErrorText(look.code);
      break;
  }
  // Escaped, since a directory name may hold control characters such as a line break.
  return "talvik-cli: " + EscapeControlCharacters(directory) + ": " + why;
}

}  // namespace talvik::cli
