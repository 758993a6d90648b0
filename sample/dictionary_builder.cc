/*
 * Assembles the dictionary as one growing string: each call appends finished lines to `text_`, so
 * the order of calls is the order in the file. WithTable() also remembers its fields, which
 * WithIndexes() needs for the key column.
 */
#include "sample/dictionary_builder.h"

namespace talvik::sample {
namespace {

// `text` padded with spaces to `width`.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string Cp1251Of(const std::string& utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size(); ++at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80 || at + 1 == utf8.size()) {
      out += static_cast<char>(lead);
      continue;
    }
    // Joins a two-byte sequence: D0 90 gives 0x410, written as 0xC0. The range runs up to 0x44F,
    // written as 0xFF.
    const char32_t c = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++at]) & 0x3Fu);
    if (c >= 0x410 && c <= 0x44F) {
      out += static_cast<char>(0xC0 + (c - 0x410));
    } else if (c == 0x401) {
      out += '\xA8';
    } else if (c == 0x451) {
      out += '\xB8';
    } else {
      out += '?';
    }
  }
  return out;
}

DictionaryBuilder& DictionaryBuilder::WithTable(std::string name, std::string description,
                                                std::vector<FieldDef> fields) {
  text_ += "#\r\n#==TABLE : " + Cp1251Of(description) + "\r\n";
  text_ += "# Name    |Descr                         |Type[A/S/U]|DBTableName|ReUsable  \r\n";
  text_ += "T=" + Padded(name, 8) + "|" + Padded(Cp1251Of(description), 30) + "|A          |" +
           Padded(name, 11) + "|1         \r\n";
  text_ += "#-----Fields-------\r\n# Name      |Descr               |Type|Length|Precision\r\n";
  for (const FieldDef& field : fields) {
    text_ += "F=" + Padded(field.name, 10) + "|" + Padded("", 20) + "|" +
             Padded(std::string(1, field.type), 4) + "|" + Padded(std::to_string(field.length), 6) +
             "|" + Padded(std::to_string(field.decimals), 9) + "\r\n";
  }
  // Moved only after the loop above has read it.
  last_fields_ = std::move(fields);
  return *this;
}

DictionaryBuilder& DictionaryBuilder::WithIndexes() {
  text_ += "#----Indexes------\r\n";
  // The key is the first field of the last table; at() throws when there is none.
  text_ += "I=IDD      |of ID         |0     |" + Padded(last_fields_.at(0).name, 60) + "|IDD\r\n";
  return *this;
}

// Taken as it is, neither converted nor padded.
DictionaryBuilder& DictionaryBuilder::WithLine(std::string line) {
  text_ += line + "\r\n";
  return *this;
}

void DictionaryBuilder::WriteTo(const std::string& path) const { WriteFile(path, text_); }

}  // namespace talvik::sample
