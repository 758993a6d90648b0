/*
 * Creates a uniquely named directory for a test and deletes it with the object. Paths are held as
 * UTF-8 strings and go through FsPath whenever std::filesystem needs them.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "engine/file_io.h"

namespace talvik::testing {

#ifdef _WIN32
TempDir::TempDir() {
  // No mkdtemp here: a random name, taken only when the directory is new.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("talvik-" + std::to_string(random()));
    // Returns false when the directory already exists, so another name is tried and no existing
    // directory is adopted.
    if (std::filesystem::create_directory(candidate)) {
      const std::u8string utf8 = candidate.u8string();
      path_.assign(utf8.begin(), utf8.end());
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}
#else
TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X characters, so it needs a string it can modify.
  std::string pattern = (std::filesystem::temp_directory_path() / "talvik-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights from the directory, and without them its contents could not be
  // listed or removed. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(FsPath(path_), ignored);
}

std::string TempDir::operator/(const std::string& name) const {
  return path_ + PathSeparator() + name;
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(FsPath(path), ignored);
}

std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace talvik::testing
