// Windows paths of registered bases turned into Linux directories through a
// fake prefix's drive links.

#include "registry/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/registry/fake_wine_prefix.h"
#include "tests/support/temp_dir.h"

namespace talvik::registry {
namespace {

using testing::FakeWinePrefix;
using testing::TempDir;

TEST(TranslateWindowsDirectory, DrivesPartsAndCase) {
  FakeWinePrefix prefix;
  const std::string base = prefix.MakeDirectory("1C/Base");
  prefix.MakeFile("1C/notes.txt");
  TempDir other;
  // Expected paths are compared as plain strings, so this one is resolved first in case the
  // temporary directory is itself reached through a link.
  std::filesystem::create_directories(other / "Data");
  const std::string data = std::filesystem::canonical(other / "Data").string();
  prefix.LinkDrive("d:", other.path());
  prefix.LinkDrive("E:", other.path());  // a link named in upper case
  // The target is never created, so the F:\Base row expects no result although the drive has a
  // link.
  prefix.LinkDrive("f:", other / "gone");

  struct Case {
    std::string windows;
    std::string linux_path;  // "" for none
  };
  // Going up from the drive root stays there, so C:\..\..\1C\Base still gives base. Paths without
  // a drive and a separator after its colon, such as C:1C\Base, give none. The explicit length 12
  // keeps the NUL and the x after the 10 characters of C:\1C\Base; cut at the NUL, that row would
  // name an existing directory.
  const Case cases[] = {
      {"C:\\1C\\Base", base},
      {"c:\\1C\\Base", base},
      {"C:\\1c\\BASE", base},
      {"C:/1C/Base/", base},
      {"C:\\1C\\.\\Other\\..\\Base", base},
      {"C:\\..\\..\\1C\\Base", base},
      {"C:\\", prefix.drive_c()},
      {"D:\\Data", data},
      {"d:\\data", data},
      {"e:\\Data", data},
      {"Z:" + base, base},
      {"\\\\server\\share\\Base", ""},
      {"\\\\?\\C:\\1C\\Base", ""},
      {"\\1C\\Base", ""},
      {"1C\\Base", ""},
      {"C:1C\\Base", ""},
      {"C:", ""},
      {"Q:\\Base", ""},
      {"F:\\Base", ""},
      {"1:\\Base", ""},
      {"C:\\1C\\Missing", ""},
      {"C:\\1C\\notes.txt", ""},
      {std::string("C:\\1C\\Base\0x", 12), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(TranslateWindowsDirectory(prefix.path(), c.windows).value_or(""), c.linux_path);
  }
}

TEST(TranslateWindowsDirectory, CyrillicPartsMatchWithoutRegardToCase) {
  FakeWinePrefix prefix;
  const std::string base = prefix.MakeDirectory("Базы/Торговля");
  // The result carries the spelling on disk, not the caller's, and the case match must reach
  // beyond ASCII.
  EXPECT_EQ(TranslateWindowsDirectory(prefix.path(), "C:\\базы\\ТОРГОВЛЯ").value_or(""), base);
}

TEST(TranslateWindowsDirectory, PrefixWithoutDrives) {
  TempDir empty;
  // Even a bare drive root needs its link: a prefix with none, or one that does not exist, yields
  // an empty optional.
  EXPECT_FALSE(TranslateWindowsDirectory(empty.path(), "C:\\"));
  EXPECT_FALSE(TranslateWindowsDirectory(empty / "missing", "C:\\"));
}

}  // namespace
}  // namespace talvik::registry
