#pragma once

// The POSIX file layer's owners of what it opens: a descriptor (UniqueFd)
// and a directory stream (UniqueDir). Each closes what it holds when it goes,
// on every path out, an exception's included. Private to the file layer.
//
// Closing on the way out never changes errno: a failure read after the
// owner went is still the one of the call that failed.

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace talvik {

// An open file descriptor; -1 for none.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Hands the descriptor over to the caller, who closes it from now on.
  [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }
  // Closes what is held (errno kept) and holds `fd` instead.
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) {
      const int saved = errno;
      ::close(fd_);
      errno = saved;
    }
    fd_ = fd;
  }
  // Closes now; false (errno set) when the system reports a failure, which
  // for a file just written may be a delayed write error.
  bool Close() noexcept { return ::close(release()) == 0; }

 private:
  int fd_ = -1;
};

// An open directory stream; null for none.
class UniqueDir {
 public:
  explicit UniqueDir(DIR* dir) noexcept : dir_(dir) {}
  ~UniqueDir() {
    if (dir_ != nullptr) {
      const int saved = errno;
      ::closedir(dir_);
      errno = saved;
    }
  }
  UniqueDir(const UniqueDir&) = delete;
  UniqueDir& operator=(const UniqueDir&) = delete;

  DIR* get() const { return dir_; }
  bool is_open() const { return dir_ != nullptr; }

 private:
  DIR* dir_;
};

}  // namespace talvik
