#pragma once

// The Windows file layer's owners of what it opens: a file or directory
// handle (UniqueHandle) and a directory search (UniqueFind). Each closes
// what it holds when it goes, on every path out, an exception's included.
// Private to the file layer.
//
// Closing on the way out never changes the last error: a failure read after
// the owner went is still the one of the call that failed.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <utility>

namespace talvik {

// An open handle of CreateFileW; INVALID_HANDLE_VALUE for none.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Hands the handle over to the caller, who closes it from now on.
  [[nodiscard]] HANDLE release() noexcept { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  // Closes what is held (the last error kept) and holds `handle` instead.
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
    if (handle_ != INVALID_HANDLE_VALUE) {
      const DWORD saved = ::GetLastError();
      ::CloseHandle(handle_);
      ::SetLastError(saved);
    }
    handle_ = handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A directory search of FindFirstFileW; INVALID_HANDLE_VALUE for none.
class UniqueFind {
 public:
  explicit UniqueFind(HANDLE find) noexcept : find_(find) {}
  ~UniqueFind() {
    if (find_ != INVALID_HANDLE_VALUE) {
      const DWORD saved = ::GetLastError();
      ::FindClose(find_);
      ::SetLastError(saved);
    }
  }
  UniqueFind(const UniqueFind&) = delete;
  UniqueFind& operator=(const UniqueFind&) = delete;

  HANDLE get() const { return find_; }
  bool is_open() const { return find_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE find_;
};

}  // namespace talvik
