#include "ui/common/app_info.h"

#include "engine/names.h"

namespace talvik::ui::common {
namespace {

// One code point of UTF-8 at `pos`, which moves past it; a byte that starts
// no valid sequence is taken as it stands (and stays that byte in Encode).
char32_t NextCodePoint(std::string_view s, size_t& pos, bool& valid) {
  const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++pos;
    valid = true;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  }
  valid = length > 0 && pos + static_cast<size_t>(length) <= s.size();
  for (int i = 1; valid && i < length; ++i) {
    const unsigned char next = byte(pos + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) valid = false;
    c = (c << 6) | (next & 0x3F);
  }
  if (valid && ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                (c >= 0xD800 && c <= 0xDFFF))) {
    valid = false;
  }
  if (!valid) {
    ++pos;
    return lead;
  }
  pos += static_cast<size_t>(length);
  return c;
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Upper case of one code point: the letter whose lower case (FoldCase) it
// is. Upper and lower case of the alphabets FoldCase knows lie 0x20 or 0x50
// apart (ASCII, Latin-1, Greek, Cyrillic) or side by side (Latin
// Extended-A, the rest of Cyrillic).
char32_t UpperCase(char32_t c) {
  for (const char32_t candidate : {c - 0x20, c - 0x50, c - 1, c + 1}) {
    if (candidate < c + 2 && candidate != c && FoldCase(candidate) == c) return candidate;
  }
  return c;
}

}  // namespace

std::string CompanyName() { return TALVIK_COMPANY_NAME; }

std::string ProductVersion() { return TALVIK_PRODUCT_VERSION; }

std::string MainCaption(std::string_view product_version) {
  return std::string(kMainCaptionPrefix) + std::string(product_version);
}

std::string ExecutableBaseName(std::string_view executable) {
  const size_t separator = executable.find_last_of("/\\");
  std::string_view name =
      separator == std::string_view::npos ? executable : executable.substr(separator + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

std::string ApplicationTitleFor(std::string_view executable) {
  const std::string name = ExecutableBaseName(executable);
  std::string title;
  for (size_t pos = 0; pos < name.size();) {
    const size_t start = pos;
    bool valid = true;
    const char32_t c = NextCodePoint(name, pos, valid);
    if (!valid) {
      title.append(name, start, pos - start);
      continue;
    }
    Append(title, start == 0 ? UpperCase(FoldCase(c)) : FoldCase(c));
  }
  return title;
}

std::string ApplicationKeyPath(std::string_view company, std::string_view executable) {
  std::string path = "Software\\";
  if (!company.empty()) path += std::string(company) + "\\";
  return path + ExecutableBaseName(executable);
}

std::string WithFinalPeriod(std::string_view message) {
  std::string shown(message);
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown += '.';
  return shown;
}

std::string DisplayText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      shown += text[i];
      continue;
    }
    shown += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return shown;
}

}  // namespace talvik::ui::common
