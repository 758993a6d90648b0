#pragma once

// Where talvik-cli writes: results on stdout, one line at a time and flushed
// at once, so a script or a pager sees each line as it is written; messages
// and the progress display on stderr. Every write takes the progress line
// down first.

#include <string_view>

#include "cli/progress.h"

namespace talvik::cli {

class Console {
 public:
  // The progress display is on when stderr is a terminal.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // `line` and a line break on stdout.
  void Out(std::string_view line);
  // `text` and a line break on stderr.
  void Err(std::string_view text);
  // `text` on stderr as it stands (a question waiting for its answer).
  void Prompt(std::string_view text);

  Progress& progress() { return progress_; }

 private:
  Progress progress_;
};

}  // namespace talvik::cli
