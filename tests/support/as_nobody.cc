/*
 * Forks a child that sheds root, runs the callback and exits with its result.
 */
#include "tests/support/as_nobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvik::testing {

int AsNobody(const std::function<int()>& action) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups and gid go first: after setuid the child may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
      ::_exit(100);
    }
    ::_exit(action());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

}  // namespace talvik::testing
