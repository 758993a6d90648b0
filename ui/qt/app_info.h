#pragma once

// What the desktop program knows about itself: the version information
// compiled in by the build, the captions derived from it, and the
// application title that message boxes carry.

#include <QString>
#include <string>

namespace talvik::ui {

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

// The application title: the file name without directory and extension,
// its first letter in upper case and every later one in lower case
// ("/usr/bin/TALVIK.bin" and "talvik" -> "Talvik"). Executables here are
// named in lower case, where the system's own were in upper case, so the
// first letter is raised to give the same title.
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

}  // namespace talvik::ui
