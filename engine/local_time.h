#pragma once

// The clock as the copy of a base names its directory: one definition per
// platform (local_time_posix.cc, local_time_win32.cc).

#include <ctime>

namespace talvik {

// The local time now, broken down.
std::tm LocalTimeNow();

}  // namespace talvik
