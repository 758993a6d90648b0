// Directories on POSIX: renaming, flushing, listing, creating and removing
// them, the room left on their file system and its one flush, and whether
// one lies inside another.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/paths.h"
#include "engine/posix_file_layer.h"
#include "engine/posix_handles.h"

namespace talvik {
namespace {

void RemoveTreeAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  std::vector<std::string> names;
  if (const UniqueDir dir(::opendir(path.c_str())); dir.is_open()) {
    while (const dirent* entry = ::readdir(dir.get())) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    }
  }
  for (const std::string& name : names) RemoveTreeAt(JoinPath(path, name));
  ::rmdir(path.c_str());
}

}  // namespace

void RenameDirectoryNew(const std::string& from, const std::string& to) {
  if (InjectedFault(io_faults::Step::kRename, to)) ThrowIoError(to, errno);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) ThrowIoError(to, errno);
  // A file system that cannot refuse to replace: an empty directory under
  // the name would be replaced, so nothing may stand there.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) ThrowIoError(to, EEXIST);
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowIoError(to, errno);
}

void SyncDirectory(const std::string& directory) {
  const UniqueFd fd(
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.is_open()) ThrowIoError(directory, errno);
  if (InjectedFault(io_faults::Step::kDirectoryFlush, directory) || ::fsync(fd.get()) != 0)
    ThrowIoError(directory, errno);
}

std::vector<std::string> ListDirectory(const std::string& directory) {
  const std::string shown = directory.empty() ? "." : directory;
  if (InjectedFault(io_faults::Step::kList, shown)) ThrowIoError(shown, errno);
  const UniqueDir dir(::opendir(shown.c_str()));
  if (!dir.is_open()) ThrowIoError(shown, errno);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  if (errno != 0) ThrowIoError(shown, errno);
  return names;
}

std::vector<DirectoryEntry> ListDirectoryEntries(const std::string& directory) {
  const std::string shown = directory.empty() ? "." : directory;
  const UniqueDir dir(::opendir(shown.c_str()));
  if (!dir.is_open()) ThrowCannotOpen(shown);
  std::vector<DirectoryEntry> entries;
  // What could not be looked at: the directory itself, or one of its entries.
  std::string failed;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) failed = shown;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone since it was listed
      failed = JoinPath(directory, entry->d_name);
      break;
    }
    DirectoryEntry& added = entries.emplace_back();
    added.name = entry->d_name;
    if (S_ISREG(st.st_mode)) {
      added.kind = EntryKind::kFile;
      added.size = static_cast<int64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
      added.kind = EntryKind::kDirectory;
    }
  }
  if (!failed.empty()) ThrowCannotOpen(failed);
  return entries;
}

void CreateDirectoryNew(const std::string& path, const std::string& like) {
  if (InjectedFault(io_faults::Step::kCreate, path) || ::mkdir(path.c_str(), 0700) != 0)
    ThrowCannotCreate(path);
  struct stat st {};
  if (::stat(like.c_str(), &st) != 0) return;
  if (::geteuid() == 0) {
    [[maybe_unused]] int ignored = ::lchown(path.c_str(), st.st_uid, st.st_gid);
  }
  // Its owner keeps the right to fill it, whatever the original allows.
  if (InjectedFault(io_faults::Step::kAttributes, path) ||
      (::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0 && !KeepsNoPermissions(errno))) {
    // Nothing is left under the name: the directory made is still empty.
    const int code = errno;
    ::rmdir(path.c_str());
    ThrowIoError(path, code);
  }
}

int64_t FreeDiskSpace(const std::string& directory) {
  int64_t fake = 0;
  if (io_faults::FakeFreeDiskSpace(fake)) return fake;
  struct statvfs fs {};
  if (::statvfs(directory.empty() ? "." : directory.c_str(), &fs) != 0) return -1;
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

FileSystemFlush::FileSystemFlush(const std::string& directory) : directory_(directory) {
#ifdef __linux__
  handle_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

FileSystemFlush::~FileSystemFlush() {
  if (handle_ >= 0) ::close(ToFd(handle_));
}

bool FileSystemFlush::FlushFileSystem() {
  if (handle_ < 0) return false;
  if (InjectedFault(io_faults::Step::kFlush, directory_)) ThrowIoError(directory_, errno);
#ifdef __linux__
  if (::syncfs(ToFd(handle_)) != 0) ThrowIoError(directory_, errno);
#endif
  return true;
}

void RemoveTree(const std::string& path) noexcept {
  try {
    RemoveTreeAt(path);
  } catch (...) {
    // Out of memory for a name: what is left stays.
  }
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  struct stat target {};
  if (::stat(outer.c_str(), &target) != 0) return false;
  // Up from `inner` through "..", as the file system resolves it, to the root.
  UniqueFd fd(::open(inner.empty() ? "." : inner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat previous {};
  for (int level = 0; fd.is_open() && level < 4096; ++level) {
    struct stat here {};
    if (::fstat(fd.get(), &here) != 0) break;
    if (here.st_dev == target.st_dev && here.st_ino == target.st_ino) return true;
    if (level > 0 && here.st_dev == previous.st_dev && here.st_ino == previous.st_ino) break;
    previous = here;
    fd = UniqueFd(::openat(fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  return false;
}

}  // namespace talvik
