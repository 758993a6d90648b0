// LocalTimeNow (local_time.h) on POSIX.

#include <ctime>

#include "engine/local_time.h"

namespace talvik {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

}  // namespace talvik
