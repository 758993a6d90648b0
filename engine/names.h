#pragma once

// File names as the platform of the 7.x bases sees them: matched and sorted
// without regard to letter case, Latin and Cyrillic letters alike. Names are
// UTF-8; bytes that are not valid UTF-8 are compared as they are.

#include <string>
#include <string_view>

namespace talvik {

// <0, 0 or >0: `a` sorts before, with, or after `b`, alphabetically and
// without regard to case ("A.DBF" < "b.dbf" < "c.Dbf"; "а" < "Б" < "в").
// Symbols sort before digits, digits before letters, Latin before Cyrillic.
// 0 only for names that differ in case alone.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);

// True when `name` ends with `suffix`, compared without regard to case.
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

// `text` without its last `count` characters (code points, not bytes).
std::string DropLastCharacters(std::string_view text, size_t count);

// `text` with its control characters written out ("\n", "\t", "\r",
// "\x1B", ...), so that a file name holding them still shows as one line.
// Everything else, backslashes included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

// The directory part of `path`, with its trailing separator; "" for a bare name.
std::string DirectoryOf(const std::string& path);

// The last component of `path`.
std::string FileNameOf(const std::string& path);

}  // namespace talvik
