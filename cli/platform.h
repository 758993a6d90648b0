#pragma once

// What talvik-cli needs of the system it runs on: its arguments, the standard
// streams and the terminal, and a look at a directory. One file per platform:
// platform_posix.cc, platform_win32.cc. Texts are UTF-8 on both sides of
// these calls; Windows converts at this edge.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvik::cli {

// The program's arguments, its name left out. Windows hands main() its
// arguments in the ANSI code page, which has no room for most names: there
// they come from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

enum class Stream { kOut, kErr };

// Writes `text` on stdout or stderr and flushes it. A pipe or a file gets
// the bytes of `text` (on Windows with "\r\n" line breaks, as text files
// have them there); a Windows console gets the characters, whatever its
// code page.
void Write(Stream stream, std::string_view text);

// Why writing on stdout failed, the first time it did (the system's reason:
// "No space left on device", "Broken pipe"); empty while every write went
// through. The work goes on after such a failure; main reports it at the end.
std::string StdoutFailure();

// Puts the null device in the place of each standard stream the program was
// started without (">&-"), so that no file it opens takes that number and
// receives its output; a missing stdout is a failure to write on it.
void GuardStandardStreams();

// Whether stdin, and stderr, is a terminal (on Windows, a console).
bool StdinIsTerminal();
bool StderrIsTerminal();

// Width in characters of the terminal on stderr; 80 when it cannot be told.
size_t TerminalWidth();

// One line typed at the terminal on stdin, without its line break. False at
// the end of input, and when an interrupt asks to stop (InterruptSignal()),
// which it notices within a tenth of a second even while nothing is typed.
bool ReadTerminalLine(std::string& line);

enum class DirectoryState { kListable, kMissing, kNotDirectory, kDenied, kOther };

struct DirectoryLook {
  DirectoryState state = DirectoryState::kOther;
  int code = 0;  // the system's error code, for kOther
};

// Whether `path` is a directory whose entries can be listed, and if not, why.
DirectoryLook LookAtDirectory(const std::string& path);

// The shell of the platform, for the commands the CLI suggests (ShellWord):
// whether the character `c`, beyond the letters, digits and "_-+.,:/@%=",
// needs no quoting (Windows: its path separator "\"), and `word` quoted as
// that shell reads it back (POSIX: in single quotes; Windows: in double
// quotes, which no Windows name holds).
bool IsPlainInShellWord(char c);
std::string QuotedShellWord(const std::string& word);

}  // namespace talvik::cli
