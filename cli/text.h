#pragma once

// Small text helpers for talvik-cli's output. Texts are UTF-8; characters
// are counted and cut by text/utf8_text.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvik::cli {

// `text` followed by spaces up to `width` characters.
std::string PadRight(std::string_view text, size_t width);

// A text of the system that breaks its lines with "\r" or "\r\n" (a summary,
// a dialog's label), with "\n" line breaks for a terminal and no line break
// at its end.
std::string TerminalLines(std::string_view text);

// A byte count for people: "512 Б", "1.5 КБ", "12.0 МБ", "2.3 ГБ".
std::string ByteSize(int64_t bytes);

}  // namespace talvik::cli
