// LocalTimeNow (local_time.h) on Windows.

#include <ctime>

#include "engine/local_time.h"

namespace talvik {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

}  // namespace talvik
