#pragma once

// System error codes with the same meaning on every platform, for the tests
// that make a step of the file layer fail (engine/io_faults.h).

#include <cerrno>

namespace talvik::io_faults {

#ifdef _WIN32
inline constexpr int kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr int kAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr int kDiskFull = 112;     // ERROR_DISK_FULL
inline constexpr int kOtherFailure = 31;  // ERROR_GEN_FAILURE: no text of its own
#else
inline constexpr int kFileNotFound = ENOENT;
inline constexpr int kAccessDenied = EACCES;
inline constexpr int kDiskFull = ENOSPC;
inline constexpr int kOtherFailure = EIO;  // no text of its own
#endif

}  // namespace talvik::io_faults
