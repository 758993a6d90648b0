/*
 * Pads, re-breaks and formats text for the terminal, counting width in characters because a
 * Cyrillic letter takes two bytes in UTF-8.
 */
#include "cli/text.h"

#include <cstdio>

#include "text/utf8_text.h"

namespace talvik::cli {

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text);
  const size_t count = CharacterCount(text);
  if (count < width) out.append(width - count, ' ');
  return out;
}

std::string TerminalLines(std::string_view text) {
  std::string out = WithLineBreaks(text, "\n");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string ByteSize(int64_t bytes) {
  static constexpr const char* kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
  if (bytes < 1024) return std::to_string(bytes) + " Б";
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  // Stops at the last unit, so larger counts just grow in ТБ. 1536 skips the loop and gives 1.5
  // КБ; 3145728 divides once more and gives 3.0 МБ.
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace talvik::cli
