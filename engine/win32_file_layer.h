#pragma once

// What the sources of the Windows file layer share (file_win32.cc and the
// *_win32.cc files beside it): the question to the test seam, the last
// error, UTF-8 names made UTF-16 at this edge (wide_text.h), and the one
// way a file is opened by its name. Private to the file layer.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "engine/io_faults.h"
#include "engine/win32_handles.h"

namespace talvik {

// Counts one failable step of the test seam; true when it is to fail, with
// the last error set as the system call would have set it.
inline bool InjectedFault(io_faults::Step kind, const std::string& path) {
  int code = 0;
  if (!io_faults::Fails(kind, path, code)) return false;
  ::SetLastError(static_cast<DWORD>(code));
  return true;
}

inline int LastError() { return static_cast<int>(::GetLastError()); }

inline HANDLE ToHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
inline intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }

// UTF-8 to UTF-16. A name that is not valid UTF-8 names no file: false, with
// the last error ERROR_INVALID_NAME.
bool ToWide(const std::string& utf8, std::wstring& wide);

// CreateFileW on a UTF-8 name. Nothing open, with the last error set, on
// failure, also for anything that is not a file on a disk (a device such as
// CON or NUL, a pipe), which the engine must never take for a table.
UniqueHandle OpenHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition);

inline OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

inline bool IsDiskFull(int code) {
  return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

}  // namespace talvik
