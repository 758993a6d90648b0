#pragma once

#include <stdexcept>
#include <string>

namespace talvik {

// The one failure type of the system. Its text is what the user is shown: the
// error box of the desktop program and talvik-cli print what() as it stands.
// Every engine operation closes the files it opened before an Error leaves it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// "Cannot open file %s": a table that is missing, not a regular file, not
// accessible, or held by another program.
[[noreturn]] void ThrowCannotOpen(const std::string& path);

// "Cannot create file %s", naming the file as the caller shows it.
[[noreturn]] void ThrowCannotCreate(const std::string& shown_name);

// An I/O step failed with the system's error code `code`. The text is the
// system's own for that code ("File not found", "File access denied",
// "Disk full", "I/O error %d", ...) after the file's path: "PATH: TEXT".
[[noreturn]] void ThrowIoError(const std::string& path, int code);

// A write moved fewer bytes than asked: "PATH: Disk full".
[[noreturn]] void ThrowDiskFull(const std::string& path);

// The text of a system error code, without the file name.
std::string IoErrorText(int code);

}  // namespace talvik
