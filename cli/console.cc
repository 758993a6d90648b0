/*
 * Clears the progress line, then hands Write the text and any line break as one string, so that
 * both go out under a single flush.
 */
#include "cli/console.h"

#include <string>

#include "cli/platform.h"

namespace talvik::cli {

Console::Console() : progress_(StderrIsTerminal()) {}

void Console::Out(std::string_view line) {
  progress_.Clear();
  Write(Stream::kOut, std::string(line) + "\n");
}

void Console::Err(std::string_view text) {
  progress_.Clear();
  Write(Stream::kErr, std::string(text) + "\n");
}

void Console::Prompt(std::string_view text) {
  progress_.Clear();
  Write(Stream::kErr, text);
}

}  // namespace talvik::cli
