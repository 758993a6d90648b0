#include "ui/common/app_info.h"

#include "engine/names.h"
#include "text/utf8_text.h"

namespace talvik::ui::common {
namespace {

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
    const size_t length = ValidSequenceLength(std::string_view(name).substr(pos));
    if (length == 0) {
      // A byte that starts no valid sequence stays as it is.
      title += name[pos++];
      continue;
    }
    const char32_t c = FoldCase(CodePointOf(std::string_view(name).substr(pos, length)));
    AppendCodePoint(title, pos == 0 ? UpperCase(c) : c);
    pos += length;
  }
  return title;
}

std::string ApplicationKeyPath(std::string_view company, std::string_view executable) {
  std::string path = "Software\\";
  if (!company.empty()) path += std::string(company) + "\\";
  return path + ExecutableBaseName(executable);
}

}  // namespace talvik::ui::common
