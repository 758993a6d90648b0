// A file by its name on POSIX: the path separators, removing it, renaming it over another,
// counting its names, its stamp, what stands under a name, and flushing it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/paths.h"
#include "engine/posix_file_layer.h"
#include "engine/posix_handles.h"

namespace talvik {

char PathSeparator() { return '/'; }

const char* PathSeparators() { return "/"; }

bool RemoveFile(const std::string& path) noexcept {
  return !InjectedFault(io_faults::Step::kRemove, path) && ::unlink(path.c_str()) == 0;
}

void RemoveFileOrThrow(const std::string& path) {
  if (InjectedFault(io_faults::Step::kRemove, path) || ::unlink(path.c_str()) != 0)
    ThrowIoError(path, errno);
  // Gone means gone: nothing under the name any more.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) ThrowIoError(path, EACCES);
}

int64_t LinkCount(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_nlink) : 0;
}

void RenameReplace(const std::string& from, const std::string& to) {
  if (InjectedFault(io_faults::Step::kRename, to) || ::rename(from.c_str(), to.c_str()) != 0)
    ThrowIoError(to, errno);
}

std::optional<File::Stamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return StampFrom(st);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SyncFile(const std::string& path) {
  if (InjectedFault(io_faults::Step::kFlush, path)) ThrowIoError(path, errno);
  // A descriptor for reading flushes as well as one for writing, and a copy
  // whose original allows no writing can still be opened so.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!file.is_open() || ::fsync(file.get()) != 0) ThrowIoError(path, errno);
}

}  // namespace talvik
