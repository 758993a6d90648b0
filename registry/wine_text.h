#pragma once

// Texts as Wine keeps them in its registry files: ASCII lines in which every
// other character is escaped, decoded to UTF-16 as the registry holds them,
// and UTF-16 turned into the UTF-8 that the rest of the program uses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace talvik::registry {

// Decodes the escaped text that starts at `line[start]` and ends at the first
// unescaped `end_char`, appending it to `out`. Escapes: \\ \" (any other
// character after a backslash stands for itself), \a \b \e \f \n \r \t \v,
// octal \0 to \377 (up to three digits), and \x followed by one to four hex
// digits, a UTF-16 code unit (Wine writes non-ASCII characters this way).
// Raw bytes above ASCII are taken as UTF-8. Returns the position just after
// `end_char`, or nothing when the line ends before it.
std::optional<size_t> DecodeWineText(std::string_view line, size_t start, char end_char,
                                     std::u16string& out);

// UTF-16 to UTF-8; surrogate pairs join, a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; an invalid byte becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Lower case, as the registry compares names: talvik::FoldCase (Latin,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters) of every code unit.
std::u16string FoldCase(std::u16string_view text);

}  // namespace talvik::registry
