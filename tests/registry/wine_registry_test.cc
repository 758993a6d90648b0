// Wine's registry file format: escapes, value types, lines continued with a
// backslash, the order in which values come out, and the lines that are not
// taken.

#include "registry/wine_registry.h"

#include <gtest/gtest.h>

#include "registry/wine_text.h"
#include "tests/registry/fake_wine_prefix.h"

namespace talvik::registry {
namespace {

using testing::FakeWinePrefix;
using testing::UserReg;

// Each input is decoded from offset 0 up to its first unescaped quote, and the returned offset
// must lie one past that quote.
TEST(DecodeWineText, Escapes) {
  struct Case {
    std::string escaped;  // up to and including the closing quote
    std::u16string text;
  };
  // An octal escape takes up to three digits, so \1011 is A followed by 1. A hex one takes up to
  // four, so \x04101 is U+0410 followed by 1, while \x411 ends early at the next backslash. A
  // backslash before any other character here just drops out: \q gives q, and \x with no hex digit
  // after it gives x. The byte FF is not valid UTF-8 and becomes U+FFFD. The nul case passes its
  // length, 9, because a plain literal would end at the nul.
  const Case cases[] = {
      {R"(plain")", u"plain"},
      {R"(C:\\1C\\Base")", u"C:\\1C\\Base"},
      {R"(say \"hi\"")", u"say \"hi\""},
      {R"(\n\t\r\a\b\e\f\v")", u"\n\t\r\a\b\x1B\f\v"},
      {R"(nul\0 here")", std::u16string(u"nul\0 here", 9)},
      {R"(\101\1011\7")", u"AA1\a"},
      {R"(\x41\x0041\x4101\x04101")",
       u"AA\x4101\x0410"
       u"1"},
      {R"(\x411\x430 \xd83d\xdcbc")", u"Ба \xD83D\xDCBC"},
      {R"(\xg\q\[\]")", u"xgq[]"},
      {"raw \xD0\x96 \xFF\"", u"raw Ж \xFFFD"},
      {R"(stops" here")", u"stops"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    std::u16string text;
    const std::optional<size_t> end = DecodeWineText(c.escaped, 0, '"', text);
    // Asserted, not expected, because the offset is dereferenced below.
    ASSERT_TRUE(end);
    EXPECT_EQ(text, c.text);
    // For the first case the offset is 6 and the quote is at index 5.
    EXPECT_EQ(c.escaped[*end - 1], '"');
  }
  // In the last input the only quote is escaped, so it belongs to the text and nothing closes it.
  for (const std::string unterminated : {"no end", "ends in a backslash\\", "escaped end\\\""}) {
    std::u16string text;
    EXPECT_FALSE(DecodeWineText(unterminated, 0, '"', text)) << unterminated;
  }
}

TEST(WineText, EscaperAndDecoderAgree) {
  // Digits placed right after characters that may need escaping are the risk: a 7 after byte 01
  // would turn a short octal \1 into \17, and the 1 or a after ж could be read as one more hex
  // digit. The briefcase needs a surrogate pair in UTF-16.
  const std::string samples[] = {"ООО «Ёлка» №1", "C:\\1C\\Base",
                                 "tab\there \"q\" 7\x01"
                                 "7",
                                 "ж1 жa жg 💼0"};
  for (const std::string& sample : samples) {
    // The decoder succeeds only on a closing quote, so one is added to the escaped text.
    const std::string line = testing::WineEscaped(sample) + "\"";
    std::u16string text;
    ASSERT_TRUE(DecodeWineText(line, 0, '"', text)) << line;
    EXPECT_EQ(Utf16ToUtf8(text), sample) << line;
  }
}

TEST(WineText, Utf16AndCase) {
  EXPECT_EQ(Utf16ToUtf8(u"Ёж \xD83D\xDCBC"), "Ёж 💼");
  // A high surrogate with no low one after it, and a low one with no high one before it, each
  // become U+FFFD, which is EF BF BD in UTF-8. The literal is split so that the compiler does not
  // take b as another hex digit of \xD83D.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD83D"
                        u"b\xDCBC"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToUtf16("Ёж 💼"), u"Ёж \xD83D\xDCBC");
  // Folding has to reach past ASCII to Cyrillic, accented Latin and Greek, and leaves digits and
  // backslashes alone.
  EXPECT_EQ(FoldCase(u"SOFTWARE\\1C Ёлка ÀÉ Ω"), u"software\\1c ёлка àé ω");
}

class WineRegistryFile : public ::testing::Test {
 protected:
  // The values of `key` in a user.reg holding `text`.
  std::vector<RegistryValue> Values(const std::string& text, const std::string& key = "Test") {
    prefix_.WriteUserReg(text);
    // The result holds one list for each key asked for, so with a single key front() is its list.
    const auto keys = ReadWineRegistryKeys(prefix_.path() + "/user.reg", {key});
    EXPECT_TRUE(keys);
    // EXPECT_TRUE does not stop the test, so a failed read gives an empty list here and the
    // caller's size check fails in turn.
    return keys ? keys->front() : std::vector<RegistryValue>{};
  }
  static std::vector<std::string> Names(const std::vector<RegistryValue>& values) {
    std::vector<std::string> names;
    for (const RegistryValue& value : values) names.push_back(Utf16ToUtf8(value.name));
    return names;
  }
  FakeWinePrefix prefix_;
};

TEST_F(WineRegistryFile, TypesAndData) {
  // The three hex lines form one value: a trailing backslash joins the next line, whose leading
  // blanks and tabs are skipped. The number in hex(100) is itself hexadecimal, so the type is
  // 0x100. The @ line names the value with the empty name, which comes out first although it is
  // written last.
  const std::vector<RegistryValue> values = Values(UserReg()
                                                       .Key("Test")
                                                       .Line("\"a sz\"=\"T\"")
                                                       .Line("\"b expand\"=str(2):\"E\"")
                                                       .Line("\"c multi\"=str(7):\"m\\0\"")
                                                       .Line("\"d dword\"=dword:0000002a")
                                                       .Line("\"e binary\"=hex:01,ff,\\")
                                                       .Line("  10,\\")
                                                       .Line("  \t20")
                                                       .Line("\"f typed\"=hex(100):01")
                                                       .Line("@=\"default\"")
                                                       .text());
  ASSERT_EQ(values.size(), 7u);
  const auto expect = [&](size_t i, const std::string& name, uint32_t type,
                          const std::string& data) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Utf16ToUtf8(values[i].name), name);
    EXPECT_EQ(values[i].type, type);
    EXPECT_EQ(values[i].data, data);
  };
  using namespace std::string_literals;
  // Strings are kept as UTF-16LE with a closing nul, so the 7 letters take 16 bytes. The s suffix
  // keeps the zero bytes in the expected data.
  expect(0, "", kRegSz, "d\0e\0f\0a\0u\0l\0t\0\0\0"s);
  expect(1, "a sz", kRegSz, "T\0\0\0"s);
  expect(2, "b expand", kRegExpandSz, "E\0\0\0"s);
  // The escaped nul ends the one string and the added nul ends the list: three units, 6 bytes.
  expect(3, "c multi", kRegMultiSz, "m\0\0\0\0\0"s);
  // The number 0x2a is stored with its lowest byte first.
  expect(4, "d dword", kRegDword, "\x2a\0\0\0"s);
  expect(5, "e binary", kRegBinary, "\x01\xff\x10\x20"s);
  expect(6, "f typed", 0x100, "\x01"s);
}

TEST_F(WineRegistryFile, EnumeratedAsWineserverKeepsThem) {
  // wineserver keeps the values of a key sorted by their lower-case names,
  // and a name given again replaces the data, not the name.
  const std::vector<RegistryValue> values = Values(UserReg()
                                                       .Key("Test")
                                                       .String("b", "1")
                                                       .String("Base", "2")
                                                       .String("A", "3")
                                                       .String("_", "4")
                                                       .String("a", "5")
                                                       .String("Ёлка", "6")
                                                       .String("абв", "7")
                                                       .text());
  // The order shows that lower-case forms are compared: _ (5F) precedes a (61) but would follow A
  // (41), and ё (U+0451) follows а (U+0430) where Ё (U+0401) would precede it.
  EXPECT_EQ(Names(values), (std::vector<std::string>{"_", "A", "b", "Base", "абв", "Ёлка"}));
  ASSERT_EQ(values.size(), 6u);
  // The name A came with 3 and a with 5: one value is left, spelled A and holding 5.
  EXPECT_EQ(ValueAsText(values[1]), "5");
}

TEST_F(WineRegistryFile, SectionsAndLines) {
  // Later headers for the same key add to it, with or without a time and with trailing separators.
  // A header with a leading separator or no closing bracket is refused, and the values under it
  // are dropped, not given to the key before it. In the unterminated name, the quote before x
  // closes the name, so no equals sign follows and the line is skipped.
  const std::vector<RegistryValue> values =
      Values(UserReg()
                 .Line("\"before any key\"=\"x\"")
                 .Key("Test")
                 .Line("\"one\"=\"1\"\r")  // a line ending in CR LF
                 .Line("  \"spaced\" = \"2\"")
                 .Line("; a comment")
                 .Line("#class=\"whatever\"")
                 .Line("garbage")
                 .Line("\"no equals\" \"x\"")
                 .Line("\"unterminated name=\"x\"")
                 .Line("\"bad data\"=wrong")
                 .Line("\"bad hex\"=hex:100")
                 .Line("\"cut off\"=\"no end")
                 .Key("Test\\Below")
                 .String("below", "x")
                 .Line("[\\\\Test] 1")
                 .String("rejected key", "x")
                 .Line("[Test")
                 .String("malformed key", "x")
                 .Line("[Test] 1700000001 trailing words")
                 .String("again", "3")
                 .Line("[Test\\\\] 1700000002")
                 .String("trailing separator", "4")
                 .Line("[Test\\\\\\\\]")
                 .String("doubled separator", "5")
                 .text());
  // Sorted by name, not in file order; nothing from the subkey or the refused headers shows up.
  EXPECT_EQ(Names(values),
            (std::vector<std::string>{"again", "bad data", "bad hex", "cut off",
                                      "doubled separator", "one", "spaced", "trailing separator"}));
  ASSERT_EQ(values.size(), 8u);
  // These are the unknown data form, the hex number too large for a byte and the string without a
  // closing quote.
  for (size_t i : {1, 2, 3}) {
    SCOPED_TRACE(i);  // wineserver keeps a value whose data it cannot read, with no type
    EXPECT_EQ(values[i].type, kRegNone);
    EXPECT_EQ(values[i].data, "");
  }
  // The carriage return at the end of that line must not reach the data.
  EXPECT_EQ(ValueAsText(values[5]), "1");
  EXPECT_EQ(ValueAsText(values[6]), "2");
}

TEST_F(WineRegistryFile, ContinuationCutOffAtTheEnd) {
  // The last line announces a continuation that never comes, so the value keeps its name but does
  // not pass as binary data of one byte.
  const std::vector<RegistryValue> values =
      Values(UserReg().Key("Test").String("whole", "1").Line("\"last\"=hex:01,\\").text());
  EXPECT_EQ(Names(values), (std::vector<std::string>{"last", "whole"}));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].type, kRegNone);
}

TEST_F(WineRegistryFile, MissingFileOrKey) {
  // A file that cannot be read gives no result at all, unlike a missing key, which gives an empty
  // list.
  EXPECT_FALSE(ReadWineRegistryKeys(prefix_.path() + "/none.reg", {"Test"}));
  prefix_.WriteUserReg(UserReg().Key("Other").String("a", "1").text());
  // The lists come back in the order of the keys asked for, and other finds Other because key
  // names ignore case.
  const auto keys = ReadWineRegistryKeys(prefix_.path() + "/user.reg", {"Test", "other"});
  ASSERT_TRUE(keys);
  EXPECT_TRUE((*keys)[0].empty());
  EXPECT_EQ(Names((*keys)[1]), (std::vector<std::string>{"a"}));
}

TEST(ValueAsText, OnlyStringTypes) {
  using namespace std::string_literals;
  // The text ends before the closing nul, which is not part of the result.
  EXPECT_EQ(ValueAsText({u"n", kRegSz, "O\0K\0\0\0"s}), "OK");
  // The bytes 16 04 are the unit 0x0416, low byte first.
  EXPECT_EQ(ValueAsText({u"n", kRegExpandSz, "\x16\x04\0\0"s}), "Ж");
  EXPECT_EQ(ValueAsText({u"n", kRegSz, "A\0B"s}), "A");  // an odd last byte is dropped
  // A binary value without data still reads as empty text; with data it has no text, even if the
  // bytes would spell one.
  EXPECT_EQ(ValueAsText({u"n", kRegBinary, ""}), "");
  EXPECT_EQ(ValueAsText({u"n", kRegBinary, "A\0\0\0"s}), std::nullopt);
  EXPECT_EQ(ValueAsText({u"n", kRegMultiSz, "A\0\0\0\0\0"s}), std::nullopt);
  EXPECT_EQ(ValueAsText({u"n", kRegDword, "\1\0\0\0"s}), std::nullopt);
}

}  // namespace
}  // namespace talvik::registry
