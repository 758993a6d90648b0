/*
 * Converts between the escaped text of Wine's registry files, UTF-16 and UTF-8. Decoding walks the
 * line once: escapes yield UTF-16 units directly, while other bytes pass through the same UTF-8
 * reader that the plain UTF-8 conversion uses. Malformed input does not stop a conversion but
 * turns into U+FFFD; only a missing end character makes the decoder fail. Case folding works unit
 * by unit, so it keeps the length of the text.
 */
#include "registry/wine_text.h"

#include "engine/names.h"

namespace talvik::registry {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The control character a letter escape stands for, or 0 for none.
char16_t LetterEscape(char c) {
  switch (c) {
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 'e':
      return 0x1B;
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 't':
      return 0x09;
    case 'v':
      return 0x0B;
    default:
      return 0;
  }
}

// Decodes one UTF-8 character at `pos` into code point `cp`; false (and one
// byte consumed) for a byte that does not start a valid sequence.
bool NextUtf8(std::string_view s, size_t& pos, char32_t& cp) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  // Length 0 covers a stray continuation byte and leads from 0xF8 up. The size check must come
  // before the loop below, which reads the continuation bytes unchecked.
  if (length == 0 || pos + length > s.size()) {
    ++pos;
    return false;
  }
  // The shift leaves just the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // Smallest code point for each length, which rejects overlong forms: C0 80 decodes to 0, below
  // the 0x80 that two bytes require.
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += length;
  cp = value;
  return true;
}

void AppendUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600 here; its upper ten bits are 0x3D and its lower ten 0x200, giving the
    // pair D83D DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(char32_t cp, std::string& out) {
  const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    // U+0411 becomes D0 91: 0x411 >> 6 is 0x10, and the low six bits are 0x11.
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::optional<size_t> DecodeWineText(std::string_view line, size_t start, char end_char,
                                     std::u16string& out) {
  size_t pos = start;
  while (pos < line.size() && line[pos] != end_char) {
    const char c = line[pos];
    if (c == '\\') {
      // A backslash at the very end leaves `pos` at the line's size, so the check after the loop
      // reports a missing end.
      if (++pos == line.size()) break;
      const char e = line[pos];
      if (const char16_t control = LetterEscape(e); control != 0) {
        out.push_back(control);
        ++pos;
        continue;
      }
      if (e == 'x') {
        ++pos;
        unsigned value = 0;
        int digits = 0;
        // Stops after four digits even if more follow: "\x04110" is U+0411 and then a plain "0".
        for (; digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0; ++digits, ++pos) {
          value = value * 16 + static_cast<unsigned>(HexDigit(line[pos]));
        }
        // "\x" without a digit is the letter itself.
        out.push_back(digits == 0 ? u'x' : static_cast<char16_t>(value));
        continue;
      }
      if (IsOctalDigit(e)) {
        unsigned value = 0;
        for (int digits = 0; digits < 3 && pos < line.size() && IsOctalDigit(line[pos]);
             ++digits, ++pos) {
          value = value * 8 + static_cast<unsigned>(line[pos] - '0');
        }
        // Three octal digits reach at most 0777, or 511, so the value always fits one unit; "\101"
        // gives 65, the letter A.
        out.push_back(static_cast<char16_t>(value));
        continue;
      }
      // Any other escaped character, the backslash and the quote among
      // them, stands for itself: fall through with `pos` on it.
    }
    // An escaped `end_char` is consumed here without going through the loop's own test, which is
    // why it does not end the text.
    char32_t cp = 0;
    if (NextUtf8(line, pos, cp)) {
      AppendUtf16(cp, out);
    } else {
      out.push_back(kReplacement);
    }
  }
  // On failure `out` keeps whatever was decoded so far, so a caller must not take it for a
  // complete text.
  if (pos >= line.size()) return std::nullopt;
  return pos + 1;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The bounds check comes before the look at the next unit; a high surrogate at the end of the
    // text counts as a lone one.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00),
                 out);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(kReplacement, out);
    } else {
      AppendUtf8(unit, out);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // No step in the loop header: NextUtf8 moves `pos` by at least one byte even when it fails, so
  // the loop ends.
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    if (NextUtf8(text, pos, cp)) {
      AppendUtf16(cp, out);
    } else {
      out.push_back(kReplacement);
    }
  }
  return out;
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string out(text);
  // Every letter that folds is below U+0530: the fold of a unit is a unit.
  for (char16_t& unit : out) unit = static_cast<char16_t>(talvik::FoldCase(unit));
  return out;
}

}  // namespace talvik::registry
