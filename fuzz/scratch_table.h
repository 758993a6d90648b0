#pragma once

// One scratch directory per fuzzing process, holding the table under test.

#include <cstdint>
#include <string>

namespace talvik::fuzz {

// Writes `bytes` as the table and returns its path; the working state is
// reset to program start, with the backup confirmation answered "continue".
std::string PrepareTable(const uint8_t* data, size_t size);
std::string ReadBack(const std::string& path);
// The directory of the table, ending with '/'.
const std::string& ScratchDirectory();
// Stops the process so the fuzzer records the input.
[[noreturn]] void Finding(const char* what);

}  // namespace talvik::fuzz
