/*
 * Picks the noun's form by the last digit unless the last two are 11 to 14: 21 takes `one`, 111
 * takes `many`.
 */
#include "text/russian_text.h"

namespace talvik {

std::string CountedNoun(int64_t count, const char* one, const char* few, const char* many) {
  const int64_t last_two = count % 100;
  const int64_t last = count % 10;
  const char* word = many;
  if (last_two < 11 || last_two > 14) {
    if (last == 1) word = one;
    if (last >= 2 && last <= 4) word = few;
  }
  return std::to_string(count) + " " + word;
}

}  // namespace talvik
