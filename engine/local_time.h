#pragma once

// The clock as the copy of a base names its directory: one definition per
// platform, beside the file layer (file_posix.cc, file_win32.cc).

#include <ctime>

namespace talvik {

// The local time now, broken down.
std::tm LocalTimeNow();

}  // namespace talvik
