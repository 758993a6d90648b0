#pragma once

#include <string>

namespace talvik::testing {

// The table `bytes` as a pack leaves it: the header with the new count, the
// records not flagged 0x2A in their order, the end mark. For sound tables.
std::string PackedBytes(const std::string& bytes);

}  // namespace talvik::testing
