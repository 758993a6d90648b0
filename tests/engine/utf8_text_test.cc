// UTF-8 texts counted, cut and broken into lines: whole characters only,
// malformed bytes kept as they are.

#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace talvik {
namespace {

TEST(Utf8Text, CountsAndCutsWholeCharacters) {
  struct Case {
    std::string text;
    size_t characters;
    size_t cut;         // characters asked of FirstCharacters
    std::string first;  // what it keeps
  };
  const Case cases[] = {
      {"", 0, 3, ""},
      {"SC12.DBF", 8, 4, "SC12"},
      {"SC12.DBF", 8, 0, ""},
      {"SC12.DBF", 8, 8, "SC12.DBF"},
      {"SC12.DBF", 8, 100, "SC12.DBF"},
      {"Справочник.dbf", 14, 1, "С"},
      {"Справочник.dbf", 14, 10, "Справочник"},
      {"a€b", 3, 2, "a€"},                              // three bytes, one character
      {"\xF0\x9F\x92\xBC!", 2, 1, "\xF0\x9F\x92\xBC"},  // four bytes
      {"ok\xE2\x82", 3, 2, "ok"},                       // a lead byte cut short counts once
      {"\xD4\xC0\xC9.DBF", 7, 2, "\xD4\xC0"},           // cp1251: every byte a character
      {"a\x80\x80z", 2, 1, "a\x80\x80"},                // stray continuation bytes stay with "a"
      {"\x80z", 1, 0, "\x80"},                          // nothing before it: kept at the front
      {"\x80z", 1, 1, "\x80z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
    EXPECT_EQ(FirstCharacters(c.text, c.cut), c.first) << c.text << " / " << c.cut;
  }
}

TEST(Utf8Text, ValidSequencesDecodeAndEncodeAgain) {
  struct Case {
    std::string text;
    size_t length;  // 0: the first byte starts no valid sequence
    char32_t code_point;
  };
  const Case cases[] = {
      {"A", 1, U'A'},
      {std::string("\0z", 2), 1, 0},
      {"Ж", 2, U'Ж'},
      {"€uro", 3, U'€'},
      {"\xF0\x9F\x92\xBC", 4, U'💼'},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"", 0, 0},
      {"\x80", 0, 0},              // lone continuation byte
      {"\xC3", 0, 0},              // lead byte at the end
      {"\xC3z", 0, 0},             // lead byte without its continuation
      {"\xC0\x80", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
      {"\xED\xA0\x80", 0, 0},      // surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    const size_t length = ValidSequenceLength(c.text);
    EXPECT_EQ(length, c.length) << c.text;
    if (length == 0) continue;
    const char32_t code_point = CodePointOf(std::string_view(c.text).substr(0, length));
    EXPECT_EQ(static_cast<uint32_t>(code_point), static_cast<uint32_t>(c.code_point)) << c.text;
    std::string encoded;
    AppendCodePoint(encoded, code_point);
    EXPECT_EQ(encoded, c.text.substr(0, length));
  }
}

TEST(Utf8Text, EveryKindOfLineBreakBecomesTheOneAsked) {
  struct Case {
    std::string text;
    std::string with_newlines;
    std::string on_one_line;
  };
  const Case cases[] = {
      {"a\r\nb", "a\nb", "a b"},
      {"a\rb", "a\nb", "a b"},
      {"a\nb", "a\nb", "a b"},
      {"a\r\r\nb", "a\n\nb", "a  b"},
      {"a\n\rb", "a\n\nb", "a  b"},
      {"a\r", "a\n", "a "},
      {"\r\n", "\n", " "},
      {"Пометить\r\nвсе", "Пометить\nвсе", "Пометить все"},
      {"\xFF\r\n\x80", "\xFF\n\x80", "\xFF \x80"},  // other bytes stay as they are
      {"plain", "plain", "plain"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithLineBreaks(c.text, "\n"), c.with_newlines) << c.text;
    EXPECT_EQ(WithLineBreaks(c.text, " "), c.on_one_line) << c.text;
  }
  EXPECT_EQ(WithLineBreaks("a\rb\nc", "\r\n"), "a\r\nb\r\nc");
}

}  // namespace
}  // namespace talvik
