#pragma once

// Test seam of the file layer: every failable step (a read, write, flush,
// truncation, rename, directory flush, removal of an index or of a packed
// copy, the listing of a directory, and the opens, creations and fast
// copies of a backup) is counted
// and recorded, and from the n-th one from now on (1-based) steps can be
// made to fail with a system error code, as the call itself would have
// failed: only that one (FailNth), or it and every one after it (FailFrom).
//
// Built only with the CMake option TALVIK_FAULT_SEAM (the test trees set
// it): without it the file layers ask nothing of the seam (Fails and
// FakeFreeDiskSpace are constant false), and the calls that arm it do not
// exist. Production code neither sets nor reads it.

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
  kOpen,        // opening an original to copy it (a failure: "Cannot open file")
  kCreate,      // creating a file or directory of a copy
  kCopy,        // one piece of the platform's fast copy
  kRemove,      // deleting a file that must go (an index, a packed copy)
  kList,        // listing a directory
  kAttributes,  // giving a copy its original's permission bits and times (POSIX)
};

#if TALVIK_FAULT_SEAM

// Makes the n-th step from now on fail with `code`; 0 switches failing off.
// Either way the count and the record start afresh.
void FailNth(int n, int code);
// Makes the n-th step from now on and every step after it fail with `code`,
// as a disk that has gone away would; 0 switches failing off. The count and
// the record start afresh.
void FailFrom(int n, int code);
void Clear();
// Steps since the last Clear, FailNth or FailFrom (none are recorded before
// any of them).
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

#else

// A build without the seam: the file layers' questions have one answer,
// known when they are compiled.
constexpr bool FakeFreeDiskSpace(int64_t& /*bytes*/) { return false; }
constexpr bool Fails(Step /*kind*/, const std::string& /*path*/, int& /*code*/) { return false; }

#endif

}  // namespace talvik::io_faults
