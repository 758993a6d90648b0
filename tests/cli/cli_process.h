#pragma once

// Runs the built talvik-cli as a process, the way a script or a person at a
// terminal does. POSIX: cli_process_posix.cc; Windows: cli_process_win32.cc, where
// the program's "\r\n" line breaks arrive here as "\n" and there are no
// pseudo-terminals to drive it from.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace talvik::testing {

struct CliResult {
  int exit_code = -1;  // 128 + the signal's number when a signal ended it
  std::string out;
  std::string err;
};

// talvik-cli with `args`; stdin is a pipe fed `input` and then closed, so no
// terminal is anywhere in sight.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "");

#ifndef _WIN32
// What talvik-cli's stdout is instead of a pipe: /dev/full, where every
// write fails for want of room, or nothing at all (started with ">&-").
enum class BrokenStdout { kFull, kClosed };
// talvik-cli with `args` and that stdout; `out` of the result stays empty.
CliResult RunCli(const std::vector<std::string>& args, BrokenStdout broken);
#endif

// talvik-cli on a pseudo-terminal: stdin, stdout and stderr are all the
// terminal, whose output arrives here as one stream.
class TerminalCli {
 public:
  explicit TerminalCli(const std::vector<std::string>& args);
  ~TerminalCli();
  TerminalCli(const TerminalCli&) = delete;
  // False when this machine has no pseudo-terminals to give (Windows).
  bool started() const { return pid_ > 0; }
  TerminalCli& operator=(const TerminalCli&) = delete;

  // Reads what the program writes until `text` has appeared `times` times;
  // false on timeout or when the program ended first.
  bool WaitFor(const std::string& text, size_t times = 1,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Types `text` on the terminal.
  void Type(const std::string& text);
  void Signal(int signal_number);
  // Waits for the end, reading everything; returns the exit code.
  int Finish();
  // Everything the program wrote so far.
  const std::string& output() const { return output_; }

 private:
  enum class Read { kData, kTimeout, kEnd };
  // Reads what arrives within `timeout`.
  Read ReadSome(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

}  // namespace talvik::testing
