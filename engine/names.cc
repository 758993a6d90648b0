#include "engine/names.h"

#include <algorithm>
#include <vector>

namespace talvik {
namespace {

// Decodes one UTF-8 character at `pos`; an invalid byte stands for itself
// (mapped above the Unicode range so it never equals a real letter).
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(pos);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                    : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || pos + length > s.size()) {
    ++pos;
    return 0x110000 + lead;
  }
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return 0x110000 + lead;
    }
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  pos += length;
  return cp;
}

// Lower case for the scripts that table names use.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1
  if (c >= 0x410 && c <= 0x42F) return c + 32;             // А..Я
  if (c >= 0x400 && c <= 0x40F) return c + 80;             // Ѐ..Џ (Ё, Є, І, Ї, Ў ...)
  if (c >= 0x460 && c <= 0x4FF && (c % 2) == 0) return c + 1;
  return c;
}

// Sort key of one folded letter: ё sorts right after е, as in the alphabet.
uint64_t SortKey(char32_t folded) {
  if (folded == 0x451) return (uint64_t{0x435} << 8) | 1;
  return uint64_t{folded} << 8;
}

std::vector<char32_t> FoldedCodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(Fold(NextCodePoint(s, pos)));
  return out;
}

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

}  // namespace

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const std::vector<char32_t> fa = FoldedCodePoints(a);
  const std::vector<char32_t> fb = FoldedCodePoints(b);
  const size_t n = std::min(fa.size(), fb.size());
  for (size_t i = 0; i < n; ++i) {
    uint64_t ka = SortKey(fa[i]);
    uint64_t kb = SortKey(fb[i]);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (fa.size() != fb.size()) return fa.size() < fb.size() ? -1 : 1;
  return 0;
}

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b) {
  return FoldedCodePoints(a) == FoldedCodePoints(b);
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  const std::vector<char32_t> fn = FoldedCodePoints(name);
  const std::vector<char32_t> fs = FoldedCodePoints(suffix);
  return fn.size() >= fs.size() && std::equal(fs.begin(), fs.end(), fn.end() - static_cast<std::ptrdiff_t>(fs.size()));
}

std::string DropLastCharacters(std::string_view text, size_t count) {
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < text.size();) {
    starts.push_back(pos);
    NextCodePoint(text, pos);
  }
  if (count >= starts.size()) return {};
  return std::string(text.substr(0, starts[starts.size() - count]));
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace talvik
