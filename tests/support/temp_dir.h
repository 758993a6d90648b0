#pragma once

#include <filesystem>
#include <string>

namespace talvik::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  // path(), the platform's separator, then name.
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

bool FileExists(const std::string& path);

// A UTF-8 path for std::filesystem and the standard streams. A plain narrow
// string would be taken in the ANSI code page on Windows.
std::filesystem::path FsPath(const std::string& utf8);

}  // namespace talvik::testing
