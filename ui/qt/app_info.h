#pragma once

// What the desktop program knows about itself, as the Qt windows show it:
// the texts of ui/common/app_info.h as QString, and the executable's name
// as Qt knows it.

#include <QString>
#include <string>

namespace talvik::ui::qt {

// The company name of the version information ("Grimbol").
QString CompanyName();
// The product version text ("1.0.0"), from the build's project version.
QString ProductVersion();
// The main window's caption: "Гримбол ТАЛВИК. ver." followed directly by
// the product version text.
QString MainCaption();

// The executable's name, as ApplicationKey and the application title use
// it: the application name Qt takes from the running executable.
QString ExecutableName();

// common::ApplicationTitleFor: the file name without directory and
// extension, its first letter in upper case and every later one in lower
// case ("/usr/bin/TALVIK.bin" and "talvik" -> "Talvik").
QString ApplicationTitleFor(const QString& executable);
// ApplicationTitleFor(ExecutableName()).
QString ApplicationTitle();

// An error message as the error box shows it: "." appended when its last
// character sorts after ".".
QString WithFinalPeriod(const QString& message);

// A UTF-8 text of the engine or the workflow as a window shows it: line
// breaks written as "\r\n" or "\r" become "\n".
QString DisplayText(const std::string& text);
QString DisplayText(const char* text);

}  // namespace talvik::ui::qt
