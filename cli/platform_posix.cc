/*
 * Does the stream, terminal and directory work with POSIX calls. GuardStandardStreams must run
 * before other files are opened; it and Write share g_stdout_error, which keeps the first stdout
 * failure for StdoutFailure to report. ReadTerminalLine relies on the interrupt flag to leave a
 * wait for input.
 */
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/interrupt.h"
#include "cli/platform.h"

namespace talvik::cli {
namespace {

// The errno of the first failed write on stdout; 0 while none failed.
int g_stdout_error = 0;

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void Write(Stream stream, std::string_view text) {
  std::FILE* file = stream == Stream::kOut ? stdout : stderr;
  // Cleared so that a failure is not given an old reason; if the calls set none, EIO stands in.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0;
  if (stream == Stream::kOut && (!written || !flushed) && g_stdout_error == 0) {
    g_stdout_error = errno != 0 ? errno : EIO;
  }
}

std::string StdoutFailure() { return g_stdout_error == 0 ? "" : std::strerror(g_stdout_error); }

void GuardStandardStreams() {
  // In order, so that each open takes the lowest free number: the one missing.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
    // Noted even when the null device takes the writes, for they would succeed and hide the lost
    // output.
    if (fd == STDOUT_FILENO && g_stdout_error == 0) g_stdout_error = EBADF;
  }
}

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

size_t TerminalWidth() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool ReadTerminalLine(std::string& line) {
  line.clear();
  for (;;) {
    if (InterruptSignal() != 0) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    // A timeout or a signal leads back to the InterruptSignal check above.
    if (ready <= 0) continue;
    char c;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    // At end of input a line typed without a break still counts: "ab" returns true, nothing typed
    // returns false.
    if (got <= 0) return !line.empty();
    if (c == '\n') return true;
    line += c;
  }
}

DirectoryLook LookAtDirectory(const std::string& path) {
  // Opening the directory tests the right to list it, which an existence check would not.
  if (DIR* dir = ::opendir(path.c_str())) {
    ::closedir(dir);
    return {DirectoryState::kListable, 0};
  }
  const int code = errno;
  switch (code) {
    case ENOENT:
      return {DirectoryState::kMissing, code};
    case ENOTDIR:
      return {DirectoryState::kNotDirectory, code};
    case EACCES:
      return {DirectoryState::kDenied, code};
    default:
      return {DirectoryState::kOther, code};
  }
}

bool IsPlainInShellWord(char /*c*/) { return false; }

std::string QuotedShellWord(const std::string& word) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the string is closed, the quote escaped
  // and the string reopened: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace talvik::cli
