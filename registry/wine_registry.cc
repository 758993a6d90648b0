#include "registry/wine_registry.h"

#include <fstream>
#include <map>
#include <string_view>

#include "registry/wine_text.h"

namespace talvik::registry {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// One line at a time, without its end of line ("\n" or "\r\n").
class LineReader {
 public:
  explicit LineReader(const std::string& path) : in_(path, std::ios::binary) {}
  bool is_open() const { return in_.is_open(); }
  bool Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::ifstream in_;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t SkipSpaces(std::string_view line, size_t pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  return pos;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a run of hex digits at `pos` (none is 0), saturating far above any
// byte or type number.
uint64_t ReadHexNumber(std::string_view line, size_t& pos) {
  uint64_t value = 0;
  for (; pos < line.size() && HexDigit(line[pos]) >= 0; ++pos) {
    if (value < (uint64_t{1} << 40)) {
      value = value * 16 + static_cast<uint64_t>(HexDigit(line[pos]));
    }
  }
  return value;
}

// A key path in the form used for matching: the parts lower-cased, one
// backslash between them. Nothing for a path that starts with a backslash,
// which the registry refuses.
std::optional<std::u16string> KeyMatchForm(std::u16string_view path) {
  if (!path.empty() && path.front() == u'\\') return std::nullopt;
  std::u16string out;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > pos) {
      if (!out.empty()) out.push_back(u'\\');
      out += FoldCase(path.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return out;
}

void AppendUtf16Le(std::u16string_view text, std::string& out) {
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

// The values of one key, keyed by their lower-case names, which is also the
// order in which the registry enumerates them.
using KeyValues = std::map<std::u16string, RegistryValue>;

struct DataTag {
  std::string_view tag;
  uint32_t type;
  enum class Parse { kString, kDword, kHex } parse;
};

constexpr DataTag kDataTags[] = {
    {"\"", kRegSz, DataTag::Parse::kString},
    {"str:\"", kRegSz, DataTag::Parse::kString},
    {"str(2):\"", kRegExpandSz, DataTag::Parse::kString},
    {"str(7):\"", kRegMultiSz, DataTag::Parse::kString},
    {"hex:", kRegBinary, DataTag::Parse::kHex},
    {"dword:", kRegDword, DataTag::Parse::kDword},
};

// Parses the data that starts at `line[pos]` into `value`; a "hex" list may
// go on over further lines, each ending with a backslash but the last. False
// when the data is malformed.
bool ParseData(const std::string& first_line, size_t pos, LineReader& reader,
               RegistryValue& value) {
  std::string_view line = first_line;
  DataTag::Parse parse = DataTag::Parse::kHex;
  bool tagged = false;
  for (const DataTag& tag : kDataTags) {
    if (line.substr(pos, tag.tag.size()) == tag.tag) {
      value.type = tag.type;
      parse = tag.parse;
      pos += tag.tag.size();
      tagged = true;
      break;
    }
  }
  if (!tagged) {
    if (line.substr(pos, 4) != "hex(") return false;
    pos += 4;
    const uint64_t type = ReadHexNumber(line, pos);
    if (line.substr(pos, 2) != "):") return false;
    pos += 2;
    value.type = static_cast<uint32_t>(type);
  }

  value.data.clear();
  switch (parse) {
    case DataTag::Parse::kString: {
      std::u16string text;
      if (!DecodeWineText(line, pos, '"', text)) return false;
      text.push_back(u'\0');
      AppendUtf16Le(text, value.data);
      return true;
    }
    case DataTag::Parse::kDword: {
      pos = SkipSpaces(line, pos);
      const auto dword = static_cast<uint32_t>(ReadHexNumber(line, pos));
      for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<char>(dword >> shift));
      return true;
    }
    case DataTag::Parse::kHex: {
      std::string continued;
      for (;;) {
        while (pos < line.size() && HexDigit(line[pos]) >= 0) {
          const uint64_t byte = ReadHexNumber(line, pos);
          if (byte > 0xFF) return false;
          value.data.push_back(static_cast<char>(byte));
          pos = SkipSpaces(line, pos);
          if (pos < line.size() && line[pos] == ',') ++pos;
          pos = SkipSpaces(line, pos);
        }
        pos = SkipSpaces(line, pos);
        if (pos == line.size()) return true;
        if (line[pos] != '\\' || !reader.Next(continued)) return false;
        line = continued;
        pos = SkipSpaces(line, 0);
      }
    }
  }
  return false;
}

// A value line: "name"=DATA or @=DATA. A line whose name cannot be read adds
// nothing; a line whose data cannot be read leaves a value of no type.
void LoadValue(const std::string& line, size_t pos, LineReader& reader, KeyValues* values) {
  std::u16string name;
  if (line[pos] == '@') {
    ++pos;
  } else {
    const std::optional<size_t> after = DecodeWineText(line, pos + 1, '"', name);
    if (!after) return;
    pos = *after;
  }
  pos = SkipSpaces(line, pos);
  if (pos == line.size() || line[pos] != '=') return;
  pos = SkipSpaces(line, pos + 1);

  RegistryValue parsed;
  const bool ok = ParseData(line, pos, reader, parsed);
  if (values == nullptr) return;
  RegistryValue& value =
      values->try_emplace(FoldCase(name), RegistryValue{name, kRegNone, {}}).first->second;
  value.type = ok ? parsed.type : kRegNone;
  value.data = ok ? std::move(parsed.data) : std::string();
}

}  // namespace

std::optional<std::vector<std::vector<RegistryValue>>> ReadWineRegistryKeys(
    const std::string& file, const std::vector<std::string>& keys) {
  LineReader reader(file);
  std::string line;
  if (!reader.is_open() || !reader.Next(line) || line != kHeader) return std::nullopt;

  std::vector<std::u16string> wanted;
  for (const std::string& key : keys)
    wanted.push_back(KeyMatchForm(Utf8ToUtf16(key)).value_or(u""));
  std::vector<KeyValues> found(keys.size());

  // Where the values of the current section go: one of `found`, or nowhere
  // for a key nobody asked for (its lines are still read, so that the lines
  // that continue a value are not taken for anything else).
  KeyValues* current = nullptr;
  bool in_key = false;
  while (reader.Next(line)) {
    const size_t pos = SkipSpaces(line, 0);
    if (pos == line.size()) continue;
    switch (line[pos]) {
      case '[': {
        std::u16string name;
        current = nullptr;
        in_key = DecodeWineText(line, pos + 1, ']', name).has_value();
        const std::optional<std::u16string> match = in_key ? KeyMatchForm(name) : std::nullopt;
        in_key = match.has_value();
        for (size_t i = 0; match && i < wanted.size(); ++i) {
          if (wanted[i] == *match) current = &found[i];
        }
        break;
      }
      case '@':
      case '"':
        if (in_key) LoadValue(line, pos, reader, current);
        break;
      default:  // "#" options, ";" comments and anything unrecognised
        break;
    }
  }

  std::vector<std::vector<RegistryValue>> result(keys.size());
  for (size_t i = 0; i < found.size(); ++i) {
    for (auto& [folded, value] : found[i]) result[i].push_back(std::move(value));
  }
  return result;
}

std::optional<std::string> ValueAsText(const RegistryValue& value) {
  if (value.data.empty()) return std::string();
  if (value.type != kRegSz && value.type != kRegExpandSz) return std::nullopt;
  std::u16string text;
  for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(value.data[i]) |
                                            (static_cast<unsigned char>(value.data[i + 1]) << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return Utf16ToUtf8(text);
}

}  // namespace talvik::registry
