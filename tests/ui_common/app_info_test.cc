// How the program names itself: the application title, ApplicationKey's
// name, the main window's caption, the defaults of a first start.

#include "ui/common/app_info.h"

#include <gtest/gtest.h>

#include "ui/common/application_key.h"

namespace talvik::ui::common {
namespace {

// Checks the pure functions that derive the program's names from an executable path, a company and
// a version, mostly as tables of input and expected text, and then the platform's starting drive
// and directory.
TEST(AppInfoTest, ApplicationTitleIsTheExecutableNameCapitalised) {
  // Both kinds of slash end a directory, and the extension is dropped: "C:\\Program
  // Files\\TALVIK.EXE" leaves "TALVIK", then "Talvik". A leading dot starts no extension, and a
  // path that ends in a slash has no name at all.
  const std::pair<const char*, const char*> cases[] = {
      {"talvik", "Talvik"},
      {"/usr/local/bin/talvik", "Talvik"},
      {"C:\\Program Files\\TALVIK.EXE", "Talvik"},
      {"TalVik.bin", "Talvik"},
      {"талвик", "Талвик"},
      {"ЁЛКА.exe", "Ёлка"},
      {"élan", "Élan"},
      {".hidden", ".hidden"},
      {"1talvik", "1talvik"},
      {"/dir.d/", ""},
      {"", ""},
      {"ta\xFFLVIK", "Ta\xFFlvik"},  // a byte that is no UTF-8 stays as it is
  };
  for (const auto& [executable, title] : cases) {
    EXPECT_EQ(ApplicationTitleFor(executable), title) << executable;
  }
}

TEST(AppInfoTest, ApplicationKeyPathNamesCompanyAndExecutable) {
  // Unlike the title, the key keeps the executable's letter case. An empty company drops its whole
  // level, leaving no doubled backslash.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Grimbol", "C:\\Program Files\\Talvik\\talvik.exe", "Software\\Grimbol\\talvik"},
      {"Grimbol", "/usr/bin/TALVIK", "Software\\Grimbol\\TALVIK"},
      {"", "talvik.exe", "Software\\talvik"},  // no version information
  };
  for (const auto& [company, executable, path] : cases) {
    EXPECT_EQ(ApplicationKeyPath(company, executable), path) << executable;
  }
}

TEST(AppInfoTest, MainCaptionCarriesTheVersionWithoutASpace) {
  EXPECT_EQ(CompanyName(), "Grimbol");
  EXPECT_FALSE(ProductVersion().empty());
  EXPECT_EQ(MainCaption("1.5"), "Гримбол ТАЛВИК. ver.1.5");
  EXPECT_EQ(MainCaption(""), "Гримбол ТАЛВИК. ver.");
}

TEST(AppInfoTest, FirstStartDefaults) {
#ifdef _WIN32
  EXPECT_EQ(DefaultDrive(), "C");
  EXPECT_EQ(DefaultDirectory(), "C:\\");
#else
  EXPECT_EQ(DefaultDrive(), "/");
  const std::string home = DefaultDirectory();
  // The directory depends on the machine, so only its form is checked: absolute, with no slash at
  // the end unless it is the root.
  EXPECT_TRUE(home == "/" || (home.front() == '/' && home.back() != '/')) << home;
#endif
}

}  // namespace
}  // namespace talvik::ui::common
