#pragma once

// Words of the program's Russian texts that change with a number.

#include <cstdint>
#include <string>

namespace talvik {

// `count` and the noun in the form Russian gives it after that number:
// `one` after 1, 21, ... ("запись"), `few` after 2-4, 22-24, ...
// ("записи"), `many` otherwise ("записей"): "2 записи".
std::string CountedNoun(int64_t count, const char* one, const char* few, const char* many);

}  // namespace talvik
