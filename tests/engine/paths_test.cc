// The one join of a directory and a name, as every layer uses it.

#include "engine/paths.h"

#include <gtest/gtest.h>

namespace talvik {
namespace {

// An empty directory or an empty name adds no separator, so "BASE" with "" stays "BASE".
// Separators already there are kept as they are, even doubled ones.
TEST(PathsTest, ASeparatorGoesBetweenOnlyWhereNoneIsThere) {
  struct Case {
    const char* directory;
    const char* name;
    const char* path;
  };
  // On Windows either slash ends a directory, but the one inserted is a backslash: "C:/1C/BASE"
  // gives "C:/1C/BASE\T.DBF". Elsewhere a backslash is an ordinary character, so "BASE\" still
  // gets its "/".
  const Case cases[] = {
      {"", "T.DBF", "T.DBF"},
      {"BASE", "", "BASE"},
      {"", "", ""},
#ifdef _WIN32
      {"C:\\1C\\BASE", "T.DBF", "C:\\1C\\BASE\\T.DBF"},
      {"C:\\1C\\BASE\\", "T.DBF", "C:\\1C\\BASE\\T.DBF"},
      {"C:/1C/BASE/", "T.DBF", "C:/1C/BASE/T.DBF"},
      {"C:/1C/BASE", "T.DBF", "C:/1C/BASE\\T.DBF"},
      {"C:\\", "T.DBF", "C:\\T.DBF"},
      {"\\\\server\\share", "База", "\\\\server\\share\\База"},
      {"BASE\\\\", "T.DBF", "BASE\\\\T.DBF"},
#else
      {"/1C/BASE", "T.DBF", "/1C/BASE/T.DBF"},
      {"/1C/BASE/", "T.DBF", "/1C/BASE/T.DBF"},
      {"/", "T.DBF", "/T.DBF"},
      {"BASE//", "T.DBF", "BASE//T.DBF"},
      {"BASE\\", "T.DBF", "BASE\\/T.DBF"},
      {"/home/ann/База", "sub dir", "/home/ann/База/sub dir"},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.directory, c.name), c.path) << c.directory << " + " << c.name;
  }
}

}  // namespace
}  // namespace talvik
