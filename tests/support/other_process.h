#pragma once

#include <string>
#include <sys/types.h>

namespace talvik::testing {

// Another program holding a file: a child process that opens `path` and,
// by `how`, locks it, then waits until this object goes away.
class OtherProcess {
 public:
  enum class Hold { kFcntlWriteLock, kFlock, kOpenOnly };
  OtherProcess(const std::string& path, Hold how);
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace talvik::testing
