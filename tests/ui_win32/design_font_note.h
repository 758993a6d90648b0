#pragma once

// What the design font became in this Wine prefix, for the failure message
// of a test that compares sizes: a prefix without Wine's own MS Sans Serif
// measures every text otherwise, and the windows widen themselves to fit.

#include <string>

namespace talvik::ui::win32 {

// For example `design font "MS Sans Serif": installed, drawn as "MS Sans
// Serif", 13 px high, 5 px average width`, or `... not installed in this
// prefix (copy /usr/share/wine/fonts into its windows/Fonts), drawn as
// "Tahoma" ...`.
std::string DesignFontNote();

}  // namespace talvik::ui::win32
