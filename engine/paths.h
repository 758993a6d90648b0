#pragma once

// Paths as the platform writes them: its separators, and the one way a
// directory and a name in it make a path.

#include <string>
#include <string_view>

namespace talvik {

// The platform's path separator, with which BaseDirectory ends.
char PathSeparator();
// Every character that separates the parts of a path: PathSeparator(), and
// on Windows "/" as well.
const char* PathSeparators();

// The path of `name` in `directory`: the two with PathSeparator() between
// them, none where `directory` is empty or already ends with a separator
// (any of PathSeparators()); `directory` as it is for an empty name.
// Nothing else is changed: "BASE" and "BASE/" both give "BASE/T.DBF" for
// "T.DBF" ("BASE\T.DBF" on Windows, where "BASE/" gives "BASE/T.DBF"), ""
// gives "T.DBF".
std::string JoinPath(const std::string& directory, std::string_view name);

}  // namespace talvik
