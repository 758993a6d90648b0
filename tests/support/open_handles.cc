/*
 * Counts the open handles of this process, by a system call on Windows and by walking
 * /proc/self/fd elsewhere.
 */
#include "tests/support/open_handles.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace talvik::testing {

#ifdef _WIN32
std::optional<int> OpenHandleCount() {
  DWORD count = 0;
  // A system that keeps no count says none.
  if (!::GetProcessHandleCount(::GetCurrentProcess(), &count) || count == 0) return std::nullopt;
  return static_cast<int>(count);
}
#else
std::optional<int> OpenHandleCount() {
  std::error_code error;
  int count = 0;
  // The walk's own descriptor is listed too, so compare two counts instead of reading one as
  // exact.
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  // A failed step also ends the loop, so a partial count is discarded here.
  if (error) return std::nullopt;
  return count;
}
#endif

}  // namespace talvik::testing
