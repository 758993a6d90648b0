// The POSIX file layer's File: a file opened for exclusive use, to read it or
// shared, read, written, cut, flushed and stamped, and the commit point of a
// pack (ReplaceWithCopy). Exclusive use is an advisory lock taken twice, so that
// both kinds of cooperating programs see it: a whole-file OFD lock (which
// conflicts with other processes' fcntl locks and with any other descriptor)
// and a flock lock. Both are non-blocking: a held file fails at once. A file
// that any other process merely has open is refused the same way (see
// file_guard_posix.h), since programs under Wine hold tables without a lock.
//
// Its other jobs lie beside it: the guard against other programs
// (file_guard_posix.cc), what a copy is given of the table
// (file_permissions_posix.cc), files by name (file_names_posix.cc),
// directories (directory_posix.cc), copies (file_copy_posix.cc).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/error.h"
#include "engine/file_guard_posix.h"
#include "engine/file_io.h"
#include "engine/held_retry.h"
#include "engine/io_faults.h"
#include "engine/posix_file_layer.h"
#include "engine/posix_handles.h"

namespace talvik {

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
        if (writable) throw TableLeftAsIs(path, kUnguardedLine);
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

void File::Close() noexcept {
  if (handle_ >= 0) ::close(ToFd(std::exchange(handle_, -1)));
}

void ReplaceWithCopy(File& table, File& copy) { RenameReplace(copy.path(), table.path()); }

}  // namespace talvik
