#pragma once

// One scratch directory per fuzzing process, holding the table under test.

#include <cstdint>
#include <string>

#include "engine/working_state.h"

namespace talvik::fuzz {

// Writes `bytes` as the table and returns its path; `state`, fresh for each
// input, has its backup confirmation answered "continue".
std::string PrepareTable(WorkingState& state, const uint8_t* data, size_t size);
std::string ReadBack(const std::string& path);
// The directory of the table, ending with '/'.
const std::string& ScratchDirectory();
// Stops the process so the fuzzer records the input.
[[noreturn]] void Finding(const char* what);

}  // namespace talvik::fuzz
