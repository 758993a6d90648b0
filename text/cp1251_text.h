#pragma once

// Texts in code page 1251, as the 7.x platform writes its own files (the
// data dictionary), made UTF-8 for everything else.

#include <string>
#include <string_view>

namespace talvik {

// `text` read as code page 1251, in UTF-8. ASCII stays as it is; the one
// byte the code page leaves undefined (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view text);

}  // namespace talvik
