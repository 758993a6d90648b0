// CopyFileNew on POSIX: a clone of the file where its file system shares
// blocks (FICLONE), else the kernel's copy (copy_file_range), else one
// buffer; then the original's owner, permission bits and times.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/posix_file_layer.h"
#include "engine/posix_handles.h"

namespace talvik {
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

}  // namespace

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

}  // namespace talvik
