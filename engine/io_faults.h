#pragma once

// Test seam of the file layer: every failable step (a read, write, flush,
// truncation, rename, directory flush or removal of an index, and the opens,
// creations and fast copies of a backup) is counted and recorded, and the
// n-th one from now on (1-based) can be made to fail with a system error
// code, as the call itself would have failed. Used by the two file layers
// and the tests; production code neither sets nor reads it.

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvik::io_faults {

enum class Step : unsigned char {
  kRead,
  kWrite,
  kFlush,
  kTruncate,
  kRename,
  kDirectoryFlush,
  kOpen,    // opening an original to copy it (a failure: "Cannot open file")
  kCreate,  // creating a file or directory of a copy
  kCopy,    // one piece of the platform's fast copy
  kRemove,  // deleting a file that must go (an index)
};

// System error codes with the same meaning on every platform, for tests.
#ifdef _WIN32
inline constexpr int kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr int kAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr int kDiskFull = 112;     // ERROR_DISK_FULL
inline constexpr int kOtherFailure = 32;  // ERROR_SHARING_VIOLATION: no text of its own
#else
inline constexpr int kFileNotFound = ENOENT;
inline constexpr int kAccessDenied = EACCES;
inline constexpr int kDiskFull = ENOSPC;
inline constexpr int kOtherFailure = EIO;  // no text of its own
#endif

// Makes the n-th step from now on fail with `code`; 0 switches failing off.
// Either way the count and the record start afresh.
void FailNth(int n, int code);
void Clear();
// Steps since the last Clear or FailNth (none are recorded before either).
int Operations();
// Their kinds, in order.
const std::vector<Step>& Steps();
// Called before each step with its kind and the file's path; for a test that
// looks at the files while an operation is under way. Empty: none.
void SetObserver(std::function<void(Step, const std::string& path)> observer);

// Makes FreeDiskSpace report `bytes`, as if the disk had that much room;
// negative: the system's own figure again (so does Clear).
void SetFreeDiskSpace(int64_t bytes);
// For the file layers: true when a test set the free space, in `bytes`.
bool FakeFreeDiskSpace(int64_t& bytes);

// For the file layers: counts one step of `kind` on `path`; true when this
// one is to fail, with `code` to set as the system's last error.
bool Fails(Step kind, const std::string& path, int& code);

}  // namespace talvik::io_faults
