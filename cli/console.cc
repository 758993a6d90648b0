#include "cli/console.h"

#include <unistd.h>

#include <cstdio>

namespace talvik::cli {

Console::Console() : progress_(::isatty(STDERR_FILENO) == 1) {}

void Console::Out(std::string_view line) {
  progress_.Clear();
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Console::Err(std::string_view text) {
  progress_.Clear();
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void Console::Prompt(std::string_view text) {
  progress_.Clear();
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace talvik::cli
