// POSIX file layer. Exclusive use is an advisory lock taken twice, so that
// both kinds of cooperating programs see it: a whole-file OFD lock (which
// conflicts with other processes' fcntl locks and with any other descriptor)
// and a flock lock. Both are non-blocking: a held file fails at once. A file
// that any other process merely has open is refused the same way (see
// OpenElsewhere), since programs under Wine hold tables without a lock.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"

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
// a regular file. Returns -1 with errno set on failure.
int OpenRegular(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A file in use by a program that takes no Linux lock (a Windows program under
// Wine holds its tables through share modes alone) must not be taken either.
// A write lease can be placed only while no other open file description
// refers to the file, so probing for one and letting it go at once answers
// "is anyone else holding it open?" in one step. Where leases are not to be
// had (another owner, a file system without them), /proc is walked instead.
bool OpenedThroughProc(int fd) {
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return false;
  const std::string self = std::to_string(::getpid());
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (const dirent* process = ::readdir(proc)) {
    if (found) break;
    if (process->d_name[0] < '1' || process->d_name[0] > '9' || self == process->d_name) continue;
    const std::string fds = std::string("/proc/") + process->d_name + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (dir == nullptr) continue;
    while (const dirent* entry = ::readdir(dir)) {
      struct stat other {};
      if (entry->d_name[0] == '.') continue;
      if (::stat((fds + "/" + entry->d_name).c_str(), &other) == 0 && other.st_dev == mine.st_dev &&
          other.st_ino == mine.st_ino) {
        found = true;
        break;
      }
    }
    ::closedir(dir);
  }
  ::closedir(proc);
  return found;
}

bool OpenElsewhere(int fd) {
  // A lease broken in the moment it is held would signal SIGIO, which ends
  // the process; ask for a signal that is ignored by default instead.
  ::fcntl(fd, F_SETSIG, SIGURG);
  if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
  }
  if (errno == EAGAIN || errno == EBUSY) return true;
  return OpenedThroughProc(fd);
}

// Takes both exclusive locks on `fd` without waiting.
bool LockForExclusiveUse(int fd, bool writable) {
  struct flock lock {};
  lock.l_type = static_cast<short>(writable ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return false;
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !OpenElsewhere(fd);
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
    default:
      return "I/O error " + std::to_string(code);
  }
}

File File::OpenExclusive(const std::string& path, Access access) {
  const bool writable = access == Access::kReadWrite;
  // A table is changed in place or replaced under its own name: through a
  // link, either would reach a file outside the base or split the two.
  int fd = OpenRegular(path, writable ? O_RDWR | O_NOFOLLOW : O_RDONLY);
  if (fd < 0) ThrowCannotOpen(path);
  if (!LockForExclusiveUse(fd, writable)) {
    ::close(fd);
    ThrowCannotOpen(path);
  }
  return File(fd, path);
}

File File::CreateNew(const std::string& path, const std::string& shown_name,
                     ReplaceableCheck replaceable) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) {
    // Only a plain file of its own may go, and only the very file judged.
    if (!S_ISREG(entry.st_mode) || entry.st_nlink != 1) ThrowCannotCreate(shown_name);
    const int fd = OpenRegular(path, O_RDWR | O_NOFOLLOW);
    if (fd < 0) ThrowCannotCreate(shown_name);
    File found(fd, path);
    struct stat held {};
    uint8_t first[32] = {};
    const ssize_t got = ::pread(fd, first, sizeof first, 0);
    if (::fstat(fd, &held) != 0 || held.st_dev != entry.st_dev || held.st_ino != entry.st_ino ||
        held.st_nlink != 1 || !LockForExclusiveUse(fd, true) || got < 0 ||
        !replaceable(static_cast<int64_t>(held.st_size),
                     std::span<const uint8_t>(first, static_cast<size_t>(got))) ||
        ::unlink(path.c_str()) != 0) {
      ThrowCannotCreate(shown_name);
    }
  } else if (errno != ENOENT) {
    ThrowCannotCreate(shown_name);
  }
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) ThrowCannotCreate(shown_name);
  File file(fd, path);
  if (!LockForExclusiveUse(fd, true)) ThrowCannotCreate(shown_name);
  return file;
}

File File::OpenShared(const std::string& path) {
  int fd = OpenRegular(path, O_RDWR);
  if (fd < 0) ThrowIoError(path, errno);
  return File(fd, path);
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

void File::CopyPermissionsFrom(const File& source) {
  struct stat st {};
  if (::fstat(ToFd(source.handle_), &st) != 0) return;
  // The owner first: a change of owner clears the set-id bits.
  if (::geteuid() == 0) {
    [[maybe_unused]] int ignored = ::fchown(ToFd(handle_), st.st_uid, st.st_gid);
  }
  ::fchmod(ToFd(handle_), st.st_mode & 07777);
}

void File::Close() noexcept {
  if (handle_ >= 0) ::close(ToFd(std::exchange(handle_, -1)));
}

bool RemoveFile(const std::string& path) noexcept { return ::unlink(path.c_str()) == 0; }

void RenameReplace(const std::string& from, const std::string& to) {
  if (InjectedFault(io_faults::Step::kRename, to) || ::rename(from.c_str(), to.c_str()) != 0)
    ThrowIoError(to, errno);
}

bool CanReplaceHeldFile() { return true; }

void SyncDirectory(const std::string& directory) {
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowIoError(directory, errno);
  bool failed = InjectedFault(io_faults::Step::kDirectoryFlush, directory) || ::fsync(fd) != 0;
  int code = errno;
  ::close(fd);
  if (failed) ThrowIoError(directory, code);
}

std::vector<std::string> ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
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

char PathSeparator() { return '/'; }

}  // namespace talvik
