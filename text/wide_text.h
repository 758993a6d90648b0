#pragma once

// Windows only: texts are UTF-8 everywhere in the system and UTF-16 where the
// system's wide functions take or give them (file names, the console, the
// command line, the registry). The conversions between the two, in one place.

#include <optional>
#include <string>
#include <string_view>

namespace talvik {

// UTF-8 to UTF-16; bytes that are not valid UTF-8 become U+FFFD. "" for ""
// and for a text too long for the system to convert.
std::wstring Utf8ToWide(std::string_view utf8);

// UTF-8 to UTF-16 of a text that must be valid UTF-8 as it is, such as a file
// name: nothing for one that is not, or is too long to convert.
std::optional<std::wstring> ValidUtf8ToWide(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate (possible in NTFS names and in the
// registry) becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace talvik
