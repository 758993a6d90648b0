// Letter case: the one table, and the part of it that file names use.

#include "engine/names.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace talvik {
namespace {

// Each row pairs a letter with its expected fold, and a row that repeats its value pins a
// character that must pass through unchanged.
TEST(FoldCase, LowersTheLettersOfItsScriptsAndNothingElse) {
  struct Case {
    char32_t c;
    char32_t folded;
  };
  // The unchanged rows sit at the edges of ranges: '@' and '[' lie directly beside A to Z, '×'
  // among the Latin-1 capitals, and 0x3A2 is the unassigned gap in the Greek ones.
  const Case cases[] = {
      {U'A', U'a'},   {U'Z', U'z'},   {U'a', U'a'}, {U'@', U'@'}, {U'[', U'['}, {U'7', U'7'},
      {U'À', U'à'},   {U'Þ', U'þ'},   {U'×', U'×'}, {U'ß', U'ß'}, {U'Ā', U'ā'}, {U'Ĺ', U'ĺ'},
      {U'Ŋ', U'ŋ'},   {U'Ÿ', U'ÿ'},   {U'Ž', U'ž'}, {U'ı', U'ı'}, {U'Ω', U'ω'}, {U'ς', U'ς'},
      {0x3A2, 0x3A2}, {U'Ё', U'ё'},   {U'Ў', U'ў'}, {U'А', U'а'}, {U'Я', U'я'}, {U'я', U'я'},
      {U'Ѣ', U'ѣ'},   {U'҂', U'҂'},   {U'Ҋ', U'ҋ'}, {U'Ӏ', U'ӏ'}, {U'Ӂ', U'ӂ'}, {U'Ә', U'ә'},
      {U'Ԁ', U'ԁ'},   {U'Ԯ', U'ԯ'}, {U'Ա', U'Ա'}, {U'💼', U'💼'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(FoldCase(c.c)), static_cast<uint32_t>(c.folded))
        << "U+" << std::hex << static_cast<uint32_t>(c.c);
  }
}

// File names fold less than FoldCase does: Ā and Ω have small letters in the test above, yet names
// that differ in them stay different.
TEST(NamesEqualIgnoringCase, FoldsAsciiLatin1AndCyrillicOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"SC162.DBF", "sc162.dbf", true}, {"ФАЙЛ.DBF", "файл.Dbf", true},
      {"ЁЛКА.DBF", "ёлка.dbf", true},   {"ÀÉÞ.DBF", "àéþ.dbf", true},
      {"ЎІЇЄ.DBF", "ўіїє.dbf", true},   {"ѢӘ.DBF", "ѣә.dbf", true},
      {"Ā.DBF", "ā.dbf", false},        {"Ω.DBF", "ω.dbf", false},
      {"ЕЛКА.DBF", "ёлка.dbf", false},  {"A.DBF", "А.DBF", false},  // Latin and Cyrillic A
      {"A.DBF", "A.DBF ", false},       {"\xFF.DBF", "\xFF.dbf", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesEqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // The ordering must return zero for exactly the pairs the equality accepts, also for "\xFF",
    // which is not valid UTF-8.
    EXPECT_EQ(CompareNamesIgnoringCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace talvik
