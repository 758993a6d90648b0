/*
 * Checks the exact JSON text that JsonString gives for one string and that a chain of JsonObject
 * calls gives for a whole object.
 */
#include "cli/json.h"

#include <gtest/gtest.h>

#include <string>

namespace talvik::cli {
namespace {

TEST(JsonStringTest, EscapesWhatJsonNeedsAndKeepsValidUtf8) {
  const struct {
    // A std::string, not a C string, so that all seven bytes of "nul\0end" are passed on instead
    // of ending at the NUL.
    std::string text;
    std::string json;
  } cases[] = {
      {"", R"("")"},
      {"SC12.DBF", R"("SC12.DBF")"},
      {"Здоров", R"("Здоров")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\r\n\t\b\x1F", R"("\r\n\t\u0008\u001f")"},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
      {"\xF0\x9F\x98\x80 \xE2\x82\xAC", "\"\xF0\x9F\x98\x80 \xE2\x82\xAC\""},
      // Not UTF-8: a cp1251 name, a lone continuation byte, an overlong
      // form, a surrogate, a sequence cut short at the end.
      {"\xD4\xC0\xC9\xCB.DBF", R"("\ufffd\ufffd\ufffd\ufffd.DBF")"},
      {"a\x80z", R"("a\ufffdz")"},
      {"\xC0\x80", R"("\ufffd\ufffd")"},
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"ok\xE2\x82", R"("ok\ufffd\ufffd")"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(JsonObjectTest, KeepsTheOrderOfItsMembers) {
  EXPECT_EQ(JsonObject().str(), "{}");
  // AddRaw puts its text in unquoted, so "[]" comes out as an array, not a string.
  EXPECT_EQ(JsonObject()
                .Add("name", "A.DBF")
                .Add("deleted", int64_t{-3})
                .AddBool("consistent", false)
                .AddRaw("tables", "[]")
                .str(),
            R"({"name":"A.DBF","deleted":-3,"consistent":false,"tables":[]})");
}

}  // namespace
}  // namespace talvik::cli
