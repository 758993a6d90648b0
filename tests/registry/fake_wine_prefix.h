#pragma once

// A Wine prefix made up for a test in a temporary directory: drive C at
// "drive_c" and drive Z at "/", linked from "dosdevices" as Wine links them,
// and a user.reg written by the test. Removed with everything in it when the
// object goes away.

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace talvik::testing {

class FakeWinePrefix {
 public:
  FakeWinePrefix();

  // The prefix directory.
  const std::string& path() const { return prefix_; }
  // The canonical Linux directory of drive C.
  const std::string& drive_c() const { return drive_c_; }

  // Creates the directory "C:\RELATIVE" ("/" between the parts of `relative`)
  // with its parents and returns its Linux path.
  std::string MakeDirectory(const std::string& relative) const;
  // Creates the file "C:\RELATIVE" and returns its Linux path.
  std::string MakeFile(const std::string& relative) const;
  // Links drive `device` ("d:", "E:") to `target`.
  void LinkDrive(const std::string& device, const std::string& target) const;
  // Writes user.reg as it stands.
  void WriteUserReg(const std::string& text) const;
  std::string ReadUserReg() const;

 private:
  TempDir dir_;
  std::string prefix_;
  std::string drive_c_;
};

// `text` (UTF-8) escaped as Wine writes names and strings between quotes:
// backslash and quote escaped, control characters as \n, \t, ... or octal,
// every character above ASCII as \x and its UTF-16 code units.
std::string WineEscaped(std::string_view text);

// The text of a user.reg as Wine writes it, built line by line.
class UserReg {
 public:
  UserReg();
  // A key line; `path` has single backslashes between its parts.
  UserReg& Key(const std::string& path);
  // "NAME"="DATA", both escaped.
  UserReg& String(const std::string& name, const std::string& data);
  // A line as it stands.
  UserReg& Line(const std::string& line);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace talvik::testing
