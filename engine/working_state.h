#pragma once

// The working state that the engine shares with the windows and the
// command-line companion. Each program's main creates exactly one and hands
// it by reference to the engine operations, the workflow and the windows,
// which keep it no longer than main does; each test makes its own.
// The engine knows nothing of windows: it appends log lines and asks the
// backup question through the listeners and the handler set here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvik {

// Answers of the backup confirmation. Each window port maps its dialog's
// result to one of them in one place.
enum class ConfirmAnswer { kContinue, kCancel };

class WorkingState {
 public:
  using LogListener = std::function<void(const std::string& line)>;
  using ConfirmHandler = std::function<ConfirmAnswer()>;
  // Bytes of the table in hand done so far, out of `total`.
  using ProgressListener = std::function<void(int64_t done, int64_t total)>;

  WorkingState() = default;
  WorkingState(const WorkingState&) = delete;
  WorkingState& operator=(const WorkingState&) = delete;

  // The directory whose tables are listed and worked on; once set it always
  // ends with the path separator.
  std::string BaseDirectory;
  // An index file was deleted or a table replaced since the last pack run
  // started: the owning application must rebuild its indexes.
  bool ReindexNeeded = false;
  // The user asked to finish; scans and runs stop after the file in hand.
  bool StopRequested = false;

  // The results log, oldest line first. Append-only.
  const std::vector<std::string>& Log() const { return log_; }
  // Appends one whole line to the results log and tells every listener.
  // Control characters in it (from a file's name) are written out.
  void LogLine(const std::string& text);

  // Listeners are told of each new line in the order they were added.
  // Returns a token for RemoveLogListener.
  int AddLogListener(LogListener listener);
  void RemoveLogListener(int token);

  // Who answers the backup question; without one the answer is cancel, so
  // nothing is changed behind the user's back. The workflow decides when it
  // is asked; the engine asks it before each change when run on its own.
  void SetConfirmHandler(ConfirmHandler handler) { confirm_ = std::move(handler); }
  ConfirmAnswer AskConfirmation() const { return confirm_ ? confirm_() : ConfirmAnswer::kCancel; }

  void SetProgressListener(ProgressListener listener) { progress_ = std::move(listener); }
  // The listener in place; for one that stands in for it a while.
  const ProgressListener& progress_listener() const { return progress_; }
  void ReportProgress(int64_t done, int64_t total) const {
    if (progress_) progress_(done, total);
  }

 private:
  std::vector<std::string> log_;
  std::vector<std::pair<int, LogListener>> listeners_;
  int next_token_ = 1;
  ConfirmHandler confirm_;
  ProgressListener progress_;
};

}  // namespace talvik
