// CopyFileNew on Windows: CopyFileExW, or one buffer for an original that
// CopyFileExW cannot open beside its holder.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/win32_file_layer.h"
#include "engine/win32_handles.h"

namespace talvik {
namespace {

// The buffer where the bytes pass through this process.
constexpr DWORD kCopyBuffer = DWORD{1} << 20;

// A failed copy names the copy when it ran out of room, else the original.
[[noreturn]] void ThrowCopyError(const std::string& from, const std::string& to, int code) {
  if (IsDiskFull(code)) ThrowDiskFull(to);
  ThrowIoError(from, code);
}

int64_t SizeOf(HANDLE handle) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(handle, &size) ? static_cast<int64_t>(size.QuadPart) : -1;
}

// CopyFileExW's progress callback; a failure of the listener stops the copy
// and is thrown again once CopyFileExW has returned.
struct CopyCall {
  const CopyProgress* progress;
  std::exception_ptr failure;
};

DWORD CALLBACK CopyProgressRoutine(LARGE_INTEGER, LARGE_INTEGER transferred, LARGE_INTEGER,
                                   LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
  auto* call = static_cast<CopyCall*>(data);
  try {
    if (*call->progress) (*call->progress)(static_cast<int64_t>(transferred.QuadPart));
  } catch (...) {
    call->failure = std::current_exception();
    return PROGRESS_CANCEL;
  }
  return PROGRESS_CONTINUE;
}

// Copies all of `in`, `size` bytes, into the new file `to` through one
// buffer, for an original that CopyFileExW cannot open beside its holder.
int64_t CopyThroughBuffer(HANDLE in, int64_t size, const std::string& from, const std::string& to,
                          const CopyProgress& progress) {
  const UniqueHandle out = OpenHandle(to, GENERIC_WRITE, 0, CREATE_NEW);
  if (!out.is_open()) ThrowCannotCreate(to);
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      static_cast<size_t>(std::min<int64_t>(kCopyBuffer, std::max<int64_t>(size, 1))));
  int64_t done = 0;
  while (done < size) {
    const auto want = static_cast<DWORD>(std::min<int64_t>(kCopyBuffer, size - done));
    if (InjectedFault(io_faults::Step::kRead, from)) ThrowIoError(from, LastError());
    OVERLAPPED read_at = At(done);
    DWORD got = 0;
    if (!::ReadFile(in, buffer.get(), want, &got, &read_at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      ThrowIoError(from, LastError());
    }
    if (got == 0) break;
    if (InjectedFault(io_faults::Step::kWrite, to)) ThrowCopyError(to, to, LastError());
    OVERLAPPED write_at = At(done);
    DWORD put = 0;
    if (!::WriteFile(out.get(), buffer.get(), got, &put, &write_at)) {
      ThrowCopyError(to, to, LastError());
    }
    if (put != got) ThrowDiskFull(to);
    done += got;
    if (progress) progress(done);
  }
  FILETIME created{}, accessed{}, written{};
  if (::GetFileTime(in, &created, &accessed, &written)) {
    ::SetFileTime(out.get(), &created, &accessed, &written);
  }
  return done;
}

}  // namespace

int64_t CopyFileNew(const std::string& from, const std::string& to, const CopyProgress& progress) {
  if (InjectedFault(io_faults::Step::kOpen, from)) ThrowCannotOpen(from);
  const UniqueHandle in = OpenHandle(
      from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (!in.is_open()) ThrowCannotOpen(from);
  const int64_t size = SizeOf(in.get());
  if (size < 0) ThrowIoError(from, LastError());

  if (InjectedFault(io_faults::Step::kCreate, to)) ThrowCannotCreate(to);
  std::wstring wide_from;
  std::wstring wide_to;
  if (!ToWide(from, wide_from)) ThrowCannotOpen(from);
  if (!ToWide(to, wide_to)) ThrowCannotCreate(to);
  if (InjectedFault(io_faults::Step::kCopy, to)) ThrowCopyError(from, to, LastError());
  CopyCall call{&progress, nullptr};
  BOOL cancel = FALSE;
  if (::CopyFileExW(wide_from.c_str(), wide_to.c_str(), CopyProgressRoutine, &call, &cancel,
                    COPY_FILE_FAIL_IF_EXISTS)) {
    if (progress) progress(size);
    return size;
  }
  const int code = LastError();
  if (call.failure) std::rethrow_exception(call.failure);
  switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      ThrowCannotCreate(to);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      // CopyFileExW opens the original sharing less than its holder allows
      // (it may be open for writing): the bytes go through this handle.
      break;
    default:
      ThrowCopyError(from, to, code);
  }
  const int64_t done = CopyThroughBuffer(in.get(), size, from, to, progress);
  // The original became shorter while it was copied.
  if (done != size) ThrowReadError(from);
  return done;
}

}  // namespace talvik
