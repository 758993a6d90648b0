#pragma once

// Texts from outside (file names, error texts of the system) made safe to
// show on one line.

#include <string>
#include <string_view>

namespace talvik {

// `text` with its control characters written out ("\n", "\t", "\r",
// "\x1B", ...), so that a file name holding them still shows as one line.
// Everything else, backslashes included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace talvik
