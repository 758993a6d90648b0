#pragma once

#include <functional>

namespace talvik::testing {

// Runs `action` in a child process as the unprivileged user "nobody" (uid
// and gid 65534) and returns its exit code: 100 when the child could not
// become nobody, 101 when it did not end normally. Only root can become
// another user: POSIX, for tests that root's rights would hide.
int AsNobody(const std::function<int()>& action);

}  // namespace talvik::testing
