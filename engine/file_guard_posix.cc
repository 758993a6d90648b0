// The POSIX guard against other programs (file_guard_posix.h): exclusive
// locks, the write lease and the walk through /proc.

#include "engine/file_guard_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "engine/paths.h"
#include "engine/posix_handles.h"

namespace talvik {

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

bool LockForExclusiveUse(int fd, bool writable) {
  struct flock lock {};
  lock.l_type = static_cast<short>(writable ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace talvik
