#pragma once

// Just enough JSON for talvik-cli's reports.

#include <cstdint>
#include <string>
#include <string_view>

namespace talvik::cli {

// `text` as a JSON string, quotes included. Valid UTF-8 passes through;
// quotes, backslashes and control characters are escaped; each byte that is
// not part of valid UTF-8 (a file name from another code page) becomes
// U+FFFD, so the result is always valid JSON.
std::string JsonString(std::string_view text);

// The bytes of `text` as lowercase hexadecimal digits, two to a byte.
std::string HexBytes(std::string_view text);

// Builds one JSON object, members in the order they are added.
class JsonObject {
 public:
  JsonObject& Add(std::string_view name, std::string_view text);
  JsonObject& Add(std::string_view name, const char* text) {
    return Add(name, std::string_view(text));
  }
  JsonObject& Add(std::string_view name, int64_t number);
  JsonObject& AddBool(std::string_view name, bool value);
  // `json` is written as it stands: an object or array built beforehand.
  JsonObject& AddRaw(std::string_view name, std::string_view json);
  std::string str() const { return text_ + "}"; }

 private:
  void Name(std::string_view name);
  std::string text_ = "{";
};

// Builds one JSON array, elements in the order they are added.
class JsonArray {
 public:
  JsonArray& Add(std::string_view text) { return AddRaw(JsonString(text)); }
  // `json` is written as it stands: an object or array built beforehand.
  JsonArray& AddRaw(std::string_view json);
  std::string str() const { return text_ + "]"; }

 private:
  std::string text_ = "[";
};

}  // namespace talvik::cli
