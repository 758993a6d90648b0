#include "engine/names.h"

#include <algorithm>
#include <vector>

#include "engine/file_io.h"

namespace talvik {
namespace {

// Decodes one UTF-8 character at `pos`; an invalid byte stands for itself
// (mapped above the Unicode range so it never equals a real letter).
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(pos);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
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

// Lower case as file names take it: FoldCase for ASCII, Latin-1 and the
// Cyrillic letters up to U+045F. The rest of the Cyrillic block is taken as
// pairs, capital at the even code point and small at the odd one after it,
// which FoldCase has otherwise at U+0482..U+0489 (signs, not letters) and
// U+04C0..U+04CE.
char32_t FoldNameCase(char32_t c) {
  if (c < 0x100 || (c >= 0x400 && c < 0x460)) return FoldCase(c);
  if (c >= 0x460 && c <= 0x4FF && (c % 2) == 0) return c + 1;
  return c;
}

// Sort key of one folded character. As in the platform's alphabetical order,
// punctuation and symbols come before digits and digits before letters
// ("_A.DBF" < "1A.DBF" < "A.DBF"); Latin letters come before Cyrillic ones,
// and ё sorts right after е, as in the alphabet. Characters outside ASCII and
// Latin-1 are taken as letters, in code point order.
uint64_t SortKey(char32_t folded) {
  enum Rank : uint64_t { kSymbol = 0, kDigit = 1, kLetter = 2 };
  Rank rank = kLetter;
  if (folded >= U'0' && folded <= U'9') {
    rank = kDigit;
  } else if (folded < 0x80) {
    rank = (folded >= U'a' && folded <= U'z') ? kLetter : kSymbol;
  } else if (folded < 0xC0 || folded == 0xD7 || folded == 0xF7) {
    rank = kSymbol;  // Latin-1 signs: no-break space, ©, «, ×, ÷ ...
  }
  if (folded == 0x451) return (rank << 40) | (uint64_t{0x435} << 8) | 1;
  return (rank << 40) | (uint64_t{folded} << 8);
}

// The hyphen and the apostrophe weigh only when the names are otherwise
// equal ("AA.DBF" < "A-B.DBF" < "AC.DBF"), as in the platform's word sort.
bool WeighsLast(char32_t folded) { return folded == U'-' || folded == U'\''; }

int CompareKeys(const std::vector<char32_t>& a, const std::vector<char32_t>& b, bool skip_light) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    if (skip_light) {
      while (i < a.size() && WeighsLast(a[i])) ++i;
      while (j < b.size() && WeighsLast(b[j])) ++j;
    }
    if (i == a.size() || j == b.size()) break;
    const uint64_t ka = SortKey(a[i++]);
    const uint64_t kb = SortKey(b[j++]);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  const bool a_done = i == a.size();
  const bool b_done = j == b.size();
  if (a_done != b_done) return a_done ? -1 : 1;
  return 0;
}

std::vector<char32_t> FoldedCodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(FoldNameCase(NextCodePoint(s, pos)));
  return out;
}

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE && c != 0xD7) return c + 32;                 // Latin-1
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;  // Latin Extended-A
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x400 && c <= 0x40F) return c + 80;                // Ѐ..Џ (Ё, Є, І, Ї, Ў ...)
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // А..Я
  if (c >= 0x460 && c <= 0x481 && c % 2 == 0) return c + 1;
  if (c >= 0x48A && c <= 0x4BF && c % 2 == 0) return c + 1;
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 1) return c + 1;
  if (c >= 0x4D0 && c <= 0x52F && c % 2 == 0) return c + 1;
  return c;
}

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const std::vector<char32_t> fa = FoldedCodePoints(a);
  const std::vector<char32_t> fb = FoldedCodePoints(b);
  const int primary = CompareKeys(fa, fb, /*skip_light=*/true);
  return primary != 0 ? primary : CompareKeys(fa, fb, /*skip_light=*/false);
}

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b) {
  return FoldedCodePoints(a) == FoldedCodePoints(b);
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  const std::vector<char32_t> fn = FoldedCodePoints(name);
  const std::vector<char32_t> fs = FoldedCodePoints(suffix);
  return fn.size() >= fs.size() &&
         std::equal(fs.begin(), fs.end(), fn.end() - static_cast<std::ptrdiff_t>(fs.size()));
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
  size_t slash = path.find_last_of(PathSeparators());
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of(PathSeparators());
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace talvik
