#include "cli/text.h"

#include <cstdio>

namespace talvik::cli {
namespace {

bool IsContinuationByte(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

}  // namespace

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += !IsContinuationByte(c);
  return count;
}

std::string_view FirstCharacters(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i]) && seen++ == count) return text.substr(0, i);
  }
  return text;
}

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text);
  const size_t count = CharacterCount(text);
  if (count < width) out.append(width - count, ' ');
  return out;
}

std::string TerminalLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string MessageAsShown(std::string_view message) {
  std::string out(message);
  if (!out.empty() && static_cast<uint8_t>(out.back()) > static_cast<uint8_t>('.')) out += '.';
  return out;
}

std::string ByteSize(int64_t bytes) {
  static constexpr const char* kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
  if (bytes < 1024) return std::to_string(bytes) + " Б";
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace talvik::cli
