#pragma once

// What the sources of the POSIX file layer share (file_posix.cc and the
// *_posix.cc files beside it): the question to the test seam, and the few
// ways of opening and looking at a file that more than one of them needs.
// Private to the file layer.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/posix_handles.h"

namespace talvik {

// Counts one failable step of the test seam; true when it is to fail, with
// errno set as the system call would have set it.
inline bool InjectedFault(io_faults::Step kind, const std::string& path) {
  int code = 0;
  if (!io_faults::Fails(kind, path, code)) return false;
  errno = code;
  return true;
}

inline int ToFd(intptr_t handle) { return static_cast<int>(handle); }

// Opens `path` without following it into a FIFO's wait, and makes sure it is
// a regular file. Nothing open, with errno set, on failure.
UniqueFd OpenRegular(const std::string& path, int flags);

// Whether a failed change of permission bits or times, with `code`, says
// only that the file system keeps none (a FAT or exFAT stick, some network
// shares): a copy there cannot keep them, and is still a copy.
inline bool KeepsNoPermissions(int code) { return code == EPERM || code == ENOTSUP; }

// The length and the time of the last change of a file's status.
inline File::Stamp StampFrom(const struct stat& st) {
  return {static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

}  // namespace talvik
