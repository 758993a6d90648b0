// An error's message as the user is shown it.

#include <gtest/gtest.h>

#include <utility>

#include "engine/error.h"

namespace talvik {
namespace {

// The period is 0x2E: a dash (0x2D) and a closing parenthesis (0x29) sort before it and get none,
// and a final period is not doubled. The last byte of a Cyrillic letter must count as above 0x2E,
// not as a negative char. An empty message stays empty.
TEST(WithFinalPeriod, IsAppendedWhenTheLastCharacterSortsAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Cannot open file /base/SC12.DBF", "Cannot open file /base/SC12.DBF."},
      {"Disk full.", "Disk full."},
      {"Ошибка", "Ошибка."},
      {"I/O error 5", "I/O error 5."},
      {"Ends with a dash -", "Ends with a dash -"},
      {"(x)", "(x)"},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(WithFinalPeriod(message), shown) << message;
  }
}

}  // namespace
}  // namespace talvik
