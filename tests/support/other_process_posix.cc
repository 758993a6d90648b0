/*
 * Forks a child that opens the file, takes the lock asked for and reports through a pipe, so the
 * constructor returns only once the file is held and throws otherwise. The destructor kills and
 * reaps the child, which releases its lock.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/other_process.h"

namespace talvik::testing {

OtherProcess::OtherProcess(const std::string& path, Hold how, int let_go_after_ms) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(ready[0]);
    int fd = ::open(path.c_str(), O_RDWR);
    bool held = fd >= 0;
    if (held && how == Hold::kFcntlWriteLock) {
      // The zeroed start and length cover the whole file.
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      held = ::fcntl(fd, F_SETLK, &lock) == 0;
    } else if (held && how == Hold::kFlock) {
      held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    char answer = held ? 'y' : 'n';
    [[maybe_unused]] auto written = ::write(ready[1], &answer, 1);
    if (held && let_go_after_ms >= 0) {
      ::usleep(static_cast<useconds_t>(let_go_after_ms) * 1000);
      ::close(fd);
    }
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  // Stays n if the child ends without answering, since the read then meets the end of the pipe.
  char answer = 'n';
  [[maybe_unused]] auto got = ::read(ready[0], &answer, 1);
  ::close(ready[0]);
  if (answer != 'y') throw std::runtime_error("the other process could not hold " + path);
}

OtherProcess::~OtherProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace talvik::testing
