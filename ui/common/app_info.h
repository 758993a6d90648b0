#pragma once

// What the desktop program knows about itself and how it words what it
// shows, the same under every toolkit: the version information compiled in
// by the build, the main window's caption, the application title of message
// boxes and the name of ApplicationKey. Texts are UTF-8; error texts and
// line breaks follow engine/error.h (WithFinalPeriod) and
// text/utf8_text.h (WithLineBreaks).

#include <string>
#include <string_view>

namespace talvik::ui::common {

// The company name of the version information ("Grimbol").
std::string CompanyName();
// The product version text ("1.0.0"), from the build's project version.
std::string ProductVersion();

// The main window's caption: kMainCaptionPrefix followed directly, without
// a space, by `product_version`.
inline constexpr const char* kMainCaptionPrefix = "Гримбол ТАЛВИК. ver.";
std::string MainCaption(std::string_view product_version);

// The file name of `executable` without its directory ("/" or "\") and
// without its extension (from the last "." on, unless the name starts with
// it).
std::string ExecutableBaseName(std::string_view executable);

// The application title: ExecutableBaseName, its first letter in upper case
// and every later one in lower case ("/usr/bin/TALVIK.bin" and "talvik" ->
// "Talvik"). Executables here are named in lower case, where the system's
// own were in upper case, so the first letter is raised to give the same
// title. Letter case is that of talvik::FoldCase (Latin, Greek, Cyrillic).
std::string ApplicationTitleFor(std::string_view executable);

// The name of ApplicationKey below HKEY_CURRENT_USER: "Software\", the
// company name and "\" (both left out when the company name is empty), then
// ExecutableBaseName(executable) ("Software\Grimbol\talvik").
std::string ApplicationKeyPath(std::string_view company, std::string_view executable);

}  // namespace talvik::ui::common
