#pragma once

// File names as the platform of the 7.x bases sees them: matched and sorted
// without regard to letter case, Latin and Cyrillic letters alike. Names are
// UTF-8; bytes that are not valid UTF-8 are compared as they are. Also the
// one table of letter case, for whatever else compares names without regard
// to it (the keys of the registry).

#include <cstdint>
#include <string>
#include <string_view>

namespace talvik {

// Lower case of one code point: the letters of ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic; every other code point stays as it is.
// File names fold fewer of them: see CompareNamesIgnoringCase.
char32_t FoldCase(char32_t c);

// <0, 0 or >0: `a` sorts before, with, or after `b`, alphabetically and
// without regard to case ("A.DBF" < "b.dbf" < "c.Dbf"; "а" < "Б" < "в").
// Symbols sort before digits, digits before letters, Latin before Cyrillic.
// 0 only for names that differ in case alone. Case here is that of the
// letters of ASCII, Latin-1 and the Cyrillic block (U+0400..U+04FF); other
// letters keep theirs.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);

// True when `name` ends with `suffix`, compared without regard to case.
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

// `text` without its last `count` characters (code points, not bytes).
std::string DropLastCharacters(std::string_view text, size_t count);

// The directory part of `path`, with its trailing separator; "" for a bare name.
std::string DirectoryOf(const std::string& path);

// The last component of `path`.
std::string FileNameOf(const std::string& path);

}  // namespace talvik
