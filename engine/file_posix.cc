// POSIX file layer. Exclusive use is an advisory lock taken twice, so that
// both kinds of cooperating programs see it: a whole-file OFD lock (which
// conflicts with other processes' fcntl locks and with any other descriptor)
// and a flock lock. Both are non-blocking: a held file fails at once. A file
// that any other process merely has open is refused the same way (see
// OpenElsewhere), since programs under Wine hold tables without a lock.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/held_retry.h"
#include "engine/io_faults.h"
#include "engine/local_time.h"
#include "engine/posix_handles.h"

namespace talvik {
namespace {

// Counts one failable step of the test seam; true when it is to fail, with
// errno set as the system call would have set it.
bool InjectedFault(io_faults::Step kind, const std::string& path) {
  int code = 0;
  if (!io_faults::Fails(kind, path, code)) return false;
  errno = code;
  return true;
}

int ToFd(intptr_t handle) { return static_cast<int>(handle); }

// Opens `path` without following it into a FIFO's wait, and makes sure it is
// a regular file. Nothing open, with errno set, on failure.
UniqueFd OpenRegular(const std::string& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
  if (!fd.is_open()) return fd;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.reset();
    errno = EISDIR;
    return fd;
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A file in use by a program that takes no Linux lock (a Windows program under
// Wine holds its tables through share modes alone) must not be taken either.
// A write lease can be placed only while no other open file description
// refers to the file, and any later open of the file breaks it: held for as
// long as the file is, it answers "did anyone else open it meanwhile?". Where
// leases are not to be had (another owner, a file system without them),
// /proc is walked instead, which only root can do for every process.
enum class Others { kNone, kOpen, kUnknown };

Others OpenedThroughProc(int fd) {
  // Another user's processes cannot be looked at, nor, with hidepid, seen.
  if (::geteuid() != 0) return Others::kUnknown;
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return Others::kUnknown;
  const std::string self = std::to_string(::getpid());
  const UniqueDir proc(::opendir("/proc"));
  if (!proc.is_open()) return Others::kUnknown;
  Others found = Others::kNone;
  while (const dirent* process = ::readdir(proc.get())) {
    if (found == Others::kOpen) break;
    if (process->d_name[0] < '1' || process->d_name[0] > '9' || self == process->d_name) continue;
    const std::string fds = JoinPath(JoinPath("/proc", process->d_name), "fd");
    const UniqueDir dir(::opendir(fds.c_str()));
    if (!dir.is_open()) continue;  // ended meanwhile
    while (const dirent* entry = ::readdir(dir.get())) {
      struct stat other {};
      if (entry->d_name[0] == '.') continue;
      if (::stat(JoinPath(fds, entry->d_name).c_str(), &other) == 0 &&
          other.st_dev == mine.st_dev && other.st_ino == mine.st_ino) {
        found = Others::kOpen;
        break;
      }
    }
  }
  return found;
}

// What guards a file against other programs, or why nothing does.
enum class GuardResult { kLease, kProcessWalk, kOpenElsewhere, kUnavailable };

// Takes the write lease on `fd` and keeps it (`keep`) or lets it go at once;
// without a lease, walks /proc.
GuardResult GuardAgainstOthers(int fd, bool keep) {
  // A lease broken while it is held signals the holder, by default with
  // SIGIO, which ends the process; ask for a signal ignored by default.
  ::fcntl(fd, F_SETSIG, SIGURG);
  if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
    if (!keep) ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return GuardResult::kLease;
  }
  if (errno == EAGAIN || errno == EBUSY) return GuardResult::kOpenElsewhere;
  switch (OpenedThroughProc(fd)) {
    case Others::kNone:
      return GuardResult::kProcessWalk;
    case Others::kOpen:
      return GuardResult::kOpenElsewhere;
    case Others::kUnknown:
      break;
  }
  return GuardResult::kUnavailable;
}

// Takes both exclusive locks on `fd` without waiting.
bool LockForExclusiveUse(int fd, bool writable) {
  struct flock lock {};
  lock.l_type = static_cast<short>(writable ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Whether a failed change of permission bits or times, with `code`, says
// only that the file system keeps none (a FAT or exFAT stick, some network
// shares): a copy there cannot keep them, and is still a copy.
bool KeepsNoPermissions(int code) { return code == EPERM || code == ENOTSUP; }

// The length and the time of the last change of a file's status.
File::Stamp StampFrom(const struct stat& st) {
  return {static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Copies every extended attribute of `from` to `to`: the user's own, the
// POSIX ACLs (system.posix_acl_*) and the security labels. One that `to`
// already has with the same value (a label the directory gave it) is left;
// a file system without attributes has none to copy. A failure names `shown`.
void CopyExtendedAttributes(int from, int to, const std::string& shown) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) {
    if (errno == ENOTSUP) return;
    ThrowIoError(shown, errno);
  }
  std::vector<char> names(static_cast<size_t>(size));
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) ThrowIoError(shown, errno);
  std::vector<char> value;
  std::vector<char> present;
  for (ssize_t at = 0; at < size;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) ThrowIoError(shown, errno);
    value.resize(static_cast<size_t>(length));
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0) ThrowIoError(shown, errno);
    value.resize(static_cast<size_t>(got));
    const ssize_t there = ::fgetxattr(to, name, nullptr, 0);
    if (there == got) {
      present.resize(static_cast<size_t>(there));
      if (::fgetxattr(to, name, present.data(), present.size()) == there && present == value) {
        continue;
      }
    }
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) ThrowIoError(shown, errno);
  }
}

}  // namespace

std::string IoErrorText(int code) {
  switch (code) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    case EEXIST:
    case ENOTEMPTY:
      return "файл с таким именем уже есть";
    default:
      return "I/O error " + std::to_string(code);
  }
}

File File::OpenExclusive(const std::string& path, Access access) {
  const bool writable = access != Access::kRead;
  std::optional<File> opened = RetryWhileHeld([&]() -> std::optional<File> {
    // A table is changed in place or replaced under its own name: through a
    // link, either would reach a file outside the base or split the two.
    UniqueFd held = OpenRegular(path, writable ? O_RDWR | O_NOFOLLOW : O_RDONLY);
    if (!held.is_open()) ThrowCannotOpen(path);
    const int fd = held.get();
    File file(held.release(), path);
    if (!LockForExclusiveUse(fd, writable)) return std::nullopt;
    // To be read, a table that nobody else can be seen holding is taken.
    switch (GuardAgainstOthers(fd, writable)) {
      case GuardResult::kOpenElsewhere:
        return std::nullopt;
      case GuardResult::kUnavailable:
        if (writable) throw TableLeftAsIs(path + kUnguardedLine);
        break;
      case GuardResult::kLease:
        if (writable) file.guard_ = Guard::kLease;
        break;
      case GuardResult::kProcessWalk:
        if (writable) file.guard_ = Guard::kProcessWalk;
        break;
    }
    return file;
  });
  if (!opened) ThrowCannotOpen(path);
  return std::move(*opened);
}

File File::CreateNew(const std::string& path, const std::string& shown_name,
                     ReplaceableCheck replaceable) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) {
    // Only a plain file of its own may go, and only the very file judged.
    if (!S_ISREG(entry.st_mode) || entry.st_nlink != 1) ThrowCannotCreate(shown_name);
    const UniqueFd found = OpenRegular(path, O_RDWR | O_NOFOLLOW);
    if (!found.is_open()) ThrowCannotCreate(shown_name);
    const int fd = found.get();
    struct stat held {};
    uint8_t first[32] = {};
    const ssize_t got = ::pread(fd, first, sizeof first, 0);
    if (::fstat(fd, &held) != 0 || held.st_dev != entry.st_dev || held.st_ino != entry.st_ino ||
        held.st_nlink != 1 || !LockForExclusiveUse(fd, true) ||
        GuardAgainstOthers(fd, false) == GuardResult::kOpenElsewhere || got < 0 ||
        !replaceable(static_cast<int64_t>(held.st_size),
                     std::span<const uint8_t>(first, static_cast<size_t>(got))) ||
        ::unlink(path.c_str()) != 0) {
      ThrowCannotCreate(shown_name);
    }
  } else if (errno != ENOENT) {
    ThrowCannotCreate(shown_name);
  }
  UniqueFd created(
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
  if (!created.is_open()) ThrowCannotCreate(shown_name);
  const int fd = created.get();
  File file(created.release(), path);
  if (!LockForExclusiveUse(fd, true)) ThrowCannotCreate(shown_name);
  return file;
}

File File::OpenShared(const std::string& path) {
  UniqueFd fd = OpenRegular(path, O_RDWR);
  if (!fd.is_open()) ThrowIoError(path, errno);
  return File(fd.release(), path);
}

File File::OpenReadOnly(const std::string& path) {
  if (InjectedFault(io_faults::Step::kOpen, path)) ThrowCannotOpen(path);
  UniqueFd fd = OpenRegular(path, O_RDONLY | O_NOFOLLOW);
  if (!fd.is_open()) ThrowCannotOpen(path);
  return File(fd.release(), path);
}

int64_t File::Size() const {
  struct stat st {};
  if (::fstat(ToFd(handle_), &st) != 0) ThrowIoError(path_, errno);
  return static_cast<int64_t>(st.st_size);
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t size) const {
  if (InjectedFault(io_faults::Step::kRead, path_)) ThrowIoError(path_, errno);
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(ToFd(handle_), out + done, size - done,
                        static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError(path_, errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void File::WriteAt(int64_t offset, const void* data, size_t size) {
  if (InjectedFault(io_faults::Step::kWrite, path_)) ThrowIoError(path_, errno);
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(ToFd(handle_), in + done, size - done,
                         static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSPC || errno == EDQUOT) ThrowDiskFull(path_);
      ThrowIoError(path_, errno);
    }
    if (n == 0) ThrowDiskFull(path_);
    done += static_cast<size_t>(n);
  }
}

void File::Truncate(int64_t length) {
  if (InjectedFault(io_faults::Step::kTruncate, path_) ||
      ::ftruncate(ToFd(handle_), static_cast<off_t>(length)) != 0) {
    ThrowIoError(path_, errno);
  }
}

void File::Sync() {
  if (InjectedFault(io_faults::Step::kFlush, path_) || ::fsync(ToFd(handle_)) != 0)
    ThrowIoError(path_, errno);
}

bool File::KeptToItself() const {
  switch (guard_) {
    case Guard::kLease:
      // A broken lease reads as the kind it is being broken to.
      return ::fcntl(ToFd(handle_), F_GETLEASE) == F_WRLCK;
    case Guard::kProcessWalk:
      return OpenedThroughProc(ToFd(handle_)) == Others::kNone;
    case Guard::kNone:
      break;
  }
  return true;
}

File::Stamp File::StampNow() const {
  struct stat st {};
  if (::fstat(ToFd(handle_), &st) != 0) ThrowIoError(path_, errno);
  return StampFrom(st);
}

File::Date File::LastWriteDate() const {
  struct stat st {};
  if (::fstat(ToFd(handle_), &st) != 0) ThrowIoError(path_, errno);
  std::tm local{};
  ::localtime_r(&st.st_mtime, &local);
  return {local.tm_year, local.tm_mon + 1, local.tm_mday};
}

void File::CopyPermissionsFrom(const File& source) {
  const int from = ToFd(source.handle_);
  const int to = ToFd(handle_);
  struct stat st {};
  if (::fstat(from, &st) != 0) ThrowIoError(source.path_, errno);
  // The owner first: a change of owner clears the set-id bits. The owner of a
  // file may give it any group of their own; anything else needs root.
  if (::fchown(to, st.st_uid, st.st_gid) != 0) {
    struct stat mine {};
    if (::fstat(to, &mine) != 0 || mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) {
      throw TableLeftAsIs(source.path_ + kOwnerNotKeptLine);
    }
  }
  if (::fchmod(to, st.st_mode & 07777) != 0) ThrowIoError(source.path_, errno);
  CopyExtendedAttributes(from, to, source.path_);
}

void File::Close() noexcept {
  if (handle_ >= 0) ::close(ToFd(std::exchange(handle_, -1)));
}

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

void ReplaceWithCopy(File& table, File& copy) { RenameReplace(copy.path(), table.path()); }

std::optional<File::Stamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return StampFrom(st);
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

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

namespace {

// Pieces of one fast copy: large enough that the system calls cost nothing
// beside the bytes, small enough that progress moves.
constexpr size_t kCopyPiece = size_t{64} << 20;
// The buffer where the bytes pass through this process.
constexpr size_t kCopyBuffer = size_t{1} << 20;

// A failed fast copy names the copy when it ran out of room, else the original.
[[noreturn]] void ThrowCopyError(const std::string& from, const std::string& to, int code) {
  if (code == ENOSPC || code == EDQUOT || code == EFBIG) ThrowDiskFull(to);
  ThrowIoError(from, code);
}

// Whether a fast copy failed only because this file system or kernel does
// not offer it: the next way is tried.
bool NotOffered(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == ENOTTY || code == EXDEV ||
         code == EINVAL || code == ENOSYS;
}

// Copies bytes `done` to `size` of `in` into `out` through one buffer.
int64_t CopyThroughBuffer(int in, int out, int64_t done, int64_t size, const std::string& from,
                          const std::string& to, const CopyProgress& progress) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      static_cast<size_t>(std::min<int64_t>(kCopyBuffer, size - done)));
  while (done < size) {
    const auto want = static_cast<size_t>(std::min<int64_t>(kCopyBuffer, size - done));
    if (InjectedFault(io_faults::Step::kRead, from)) ThrowIoError(from, errno);
    const ssize_t got = ::pread(in, buffer.get(), want, static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoError(from, errno);
    }
    if (got == 0) break;
    if (InjectedFault(io_faults::Step::kWrite, to)) ThrowCopyError(to, to, errno);
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::pwrite(out, buffer.get() + put, static_cast<size_t>(got - put),
                                 static_cast<off_t>(done + put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowCopyError(to, to, errno);
      if (n == 0) ThrowDiskFull(to);
      put += n;
    }
    done += got;
    if (progress) progress(done);
  }
  return done;
}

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

int64_t CopyFileNew(const std::string& from, const std::string& to, const CopyProgress& progress) {
  // The original is only read, and read whoever holds it: no lock is asked.
  if (InjectedFault(io_faults::Step::kOpen, from)) ThrowCannotOpen(from);
  const UniqueFd in = OpenRegular(from, O_RDONLY | O_NOFOLLOW);
  if (!in.is_open()) ThrowCannotOpen(from);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) ThrowIoError(from, errno);
  const auto size = static_cast<int64_t>(st.st_size);

  if (InjectedFault(io_faults::Step::kCreate, to)) ThrowCannotCreate(to);
  UniqueFd out(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (!out.is_open()) ThrowCannotCreate(to);

  int64_t done = 0;
  bool kernel_copy = true;
#ifdef FICLONE
  if (size > 0) {
    // A file system that shares blocks between files makes the copy at once.
    if (InjectedFault(io_faults::Step::kCopy, to)) ThrowCopyError(from, to, errno);
    if (::ioctl(out.get(), FICLONE, in.get()) == 0) {
      done = size;
      if (progress) progress(done);
    } else if (!NotOffered(errno)) {
      ThrowCopyError(from, to, errno);
    }
  }
#endif
  while (done < size && kernel_copy) {
    if (InjectedFault(io_faults::Step::kCopy, to)) ThrowCopyError(from, to, errno);
    auto offset_in = static_cast<off_t>(done);
    auto offset_out = static_cast<off_t>(done);
    const auto want = static_cast<size_t>(std::min<int64_t>(kCopyPiece, size - done));
    const ssize_t n = ::copy_file_range(in.get(), &offset_in, out.get(), &offset_out, want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (!NotOffered(errno)) ThrowCopyError(from, to, errno);
      kernel_copy = false;
      break;
    }
    if (n == 0) break;
    done += n;
    if (progress) progress(done);
  }
  if (!kernel_copy) done = CopyThroughBuffer(in.get(), out.get(), done, size, from, to, progress);
  // The original became shorter while it was copied.
  if (done != size) ThrowReadError(from);

  // Permission bits (the owner first: a change of owner clears the set-id
  // bits) and times, as the original has them.
  if (::geteuid() == 0) {
    [[maybe_unused]] int ignored = ::fchown(out.get(), st.st_uid, st.st_gid);
  }
  if (InjectedFault(io_faults::Step::kAttributes, to) ||
      (::fchmod(out.get(), st.st_mode & 07777) != 0 && !KeepsNoPermissions(errno))) {
    ThrowIoError(to, errno);
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (::futimens(out.get(), times) != 0 && !KeepsNoPermissions(errno)) ThrowIoError(to, errno);
  if (!out.Close()) ThrowCopyError(to, to, errno);
  return done;
}

void SyncFile(const std::string& path) {
  if (InjectedFault(io_faults::Step::kFlush, path)) ThrowIoError(path, errno);
  // A descriptor for reading flushes as well as one for writing, and a copy
  // whose original allows no writing can still be opened so.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!file.is_open() || ::fsync(file.get()) != 0) ThrowIoError(path, errno);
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
