#pragma once

#include <optional>

namespace talvik::testing {

// How many files, directories and other objects of the system this process
// holds open now: the entries of /proc/self/fd, or the process's handles on
// Windows; nothing where the system does not tell. For tests that an
// operation closes everything it opened, however it ended.
std::optional<int> OpenHandleCount();

}  // namespace talvik::testing
