/*
 * Starts the program in a child process and gathers what it writes and how it ends. RunCli goes
 * through Run, which feeds stdin, drains both output pipes until they close and then reaps the
 * child. TerminalCli keeps a child on a pseudo-terminal instead: its constructor starts it,
 * WaitFor, Type and Signal converse with it, and Finish drains the terminal and reaps it; without
 * Finish the destructor kills it. A program that cannot be executed shows up as exit code 127.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/cli/cli_process.h"

namespace talvik::testing {
namespace {

// The pointers borrow the text of `args` and of the static path, so `args` must live until the
// exec. Both callers build the list before the fork, so the child allocates nothing.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  static const std::string program = TALVIK_CLI_PATH;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGKILL, 9, reads as 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitCode(status);
}

// talvik-cli with `args`, stdin fed `input`; stdout a pipe, or else `broken`.
CliResult Run(const std::vector<std::string>& args, const std::string& input,
              const BrokenStdout* broken) {
  int in[2], out[2], err[2];
  // Close-on-exec takes the original pipe ends away from the program, while the copies dup2 makes
  // stay. A leftover in[1] in the child would keep its stdin from reaching the end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<char*> argv = Argv(args);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // With descriptor 1 closed here and out[1] closed by the exec, the parent reads the end of
    // stdout at once.
    if (broken != nullptr && *broken == BrokenStdout::kClosed) ::close(STDOUT_FILENO);
    if (broken != nullptr && *broken == BrokenStdout::kFull) {
      const int full = ::open("/dev/full", O_WRONLY);
      if (full < 0) ::_exit(126);
      ::dup2(full, STDOUT_FILENO);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The input is small: it fits the pipe, so writing it first cannot block.
  if (!input.empty()) [[maybe_unused]]
    auto written = ::write(in[1], input.data(), input.size());
  ::close(in[1]);

  CliResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_streams = 2;
  // Both pipes are polled together, since a program blocked on a full stderr would not finish its
  // stdout.
  while (open_streams > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  result.exit_code = Wait(pid);
  return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  return Run(args, input, nullptr);
}

CliResult RunCli(const std::vector<std::string>& args, BrokenStdout broken) {
  return Run(args, "", &broken);
}

TerminalCli::TerminalCli(const std::vector<std::string>& args) {
  std::vector<char*> argv = Argv(args);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 100;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) return;
  if (pid_ == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

TerminalCli::~TerminalCli() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Wait(pid_);
  }
  if (master_ >= 0) ::close(master_);
}

TerminalCli::Read TerminalCli::ReadSome(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
  // A signal counts as a timeout, and the callers' own deadlines decide whether to go on.
  if (ready < 0) return errno == EINTR ? Read::kTimeout : Read::kEnd;
  if (ready == 0) return Read::kTimeout;
  char buffer[4096];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  // A terminal whose program has gone reads EIO.
  if (got <= 0) return Read::kEnd;
  output_.append(buffer, static_cast<size_t>(got));
  return Read::kData;
}

bool TerminalCli::WaitFor(const std::string& text, size_t times,
                          std::chrono::milliseconds timeout) {
  // Counts over all the output since the start, so waiting for a second prompt needs `times` = 2.
  const auto seen = [&] {
    size_t count = 0;
    for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) {
      ++count;
    }
    return count >= times;
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!seen()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ReadSome(left) == Read::kEnd) return seen();
  }
  return true;
}

void TerminalCli::Type(const std::string& text) {
  [[maybe_unused]] auto written = ::write(master_, text.data(), text.size());
}

void TerminalCli::Signal(int signal_number) { ::kill(pid_, signal_number); }

int TerminalCli::Finish() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ended = false;
  // Reading goes on while waiting, since a program blocked on a full terminal buffer would not
  // end.
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    ended = ReadSome(std::chrono::seconds(1)) == Read::kEnd;
  }
  // A program still running past the deadline is hung: end it.
  if (!ended) ::kill(pid_, SIGKILL);
  const int code = Wait(pid_);
  // Keeps the destructor from killing a process number that may since belong to another.
  pid_ = -1;
  return code;
}

}  // namespace talvik::testing
