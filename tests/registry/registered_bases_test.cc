// The registered 1C bases read from fake Wine prefixes: which bases are
// listed, in which order, with which fields, and what stops the reading.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "registry/wine_bases.h"
#include "tests/registry/base_entries.h"
#include "tests/registry/fake_wine_prefix.h"
#include "tests/support/temp_dir.h"

namespace talvik {
namespace {

using testing::Entries;
using testing::Entry;
using testing::FakeWinePrefix;
using testing::TempDir;
using testing::UserReg;

// Values are written under the Titles keys, while a found base is expected to name the key one
// level up, so each kTitles constant has its kKey partner.
constexpr char kTitles[] = "Software\\1C\\1Cv7\\Titles";
constexpr char kTitles75[] = "Software\\1C\\1Cv7\\7.5\\Titles";
constexpr char kTitles77[] = "Software\\1C\\1Cv7\\7.7\\Titles";
constexpr char kKey[] = "Software\\1C\\1Cv7";
constexpr char kKey75[] = "Software\\1C\\1Cv7\\7.5";
constexpr char kKey77[] = "Software\\1C\\1Cv7\\7.7";

// Replaces the whole user.reg, so a test that calls this in a loop starts each round without the
// values of the round before.
RegisteredBases Read(const FakeWinePrefix& prefix, const UserReg& reg) {
  prefix.WriteUserReg(reg.text());
  return ReadRegisteredBases(prefix.path());
}

TEST(RegisteredBases, RecordFields) {
  const TDBParameters base(kKey75, "/bases/trade", "Торговля");
  EXPECT_EQ(base.Path, "/bases/trade");
  EXPECT_EQ(base.Title, "Торговля");
  EXPECT_EQ(base.RegistryKey, "Software\\1C\\1Cv7\\7.5");
  EXPECT_EQ(base.FileMasks, (std::vector<std::string>{"1cv7.md", "1cv7.dd", "*.dbf", "*.txt"}));
  EXPECT_TRUE(base.ExtraList.empty());
  // The title key is the registry key and the title joined by a backslash, without "Titles" in
  // between.
  EXPECT_EQ(base.TitleKey, "Software\\1C\\1Cv7\\7.5\\Торговля");
}

TEST(RegisteredBases, NeitherSection) {
  FakeWinePrefix prefix;
  // The directory is real, so the two values naming it can be passed over only because of the key
  // they stand under.
  prefix.MakeDirectory("1C/Base");
  const RegisteredBases found = Read(prefix, UserReg()
                                                 .Key("Software\\Wine\\Explorer")
                                                 .String("Desktop", "Default")
                                                 .Key(kKey)
                                                 .String("C:\\1C\\Base", "not a section")
                                                 .Key("Software\\1C\\1Cv7\\Titles\\Old")
                                                 .String("C:\\1C\\Base", "a key below it"));
  EXPECT_TRUE(found.bases.empty());
  EXPECT_TRUE(found.invalid.empty());
}

TEST(RegisteredBases, OnlyTitlesWithOneDirectoryRemoved) {
  FakeWinePrefix prefix;
  const std::string account = prefix.MakeDirectory("1C/Account");
  const std::string salary = prefix.MakeDirectory("1C/Salary");
  const std::string trade = prefix.MakeDirectory("1C/Trade");
  std::filesystem::remove_all(salary);
  const std::string before = UserReg()
                                 .Key(kTitles)
                                 .String("C:\\1C\\Account", "Бухгалтерия")
                                 .String("C:\\1C\\Salary", "Зарплата")
                                 .String("C:\\1C\\Trade", "Торговля")
                                 .text();
  // Written directly rather than through Read, because the tree has to be listed after the file
  // exists and before the reading starts.
  prefix.WriteUserReg(before);
  // A recursive_directory_iterator does not enter directory symlinks unless told to, so the link
  // "z:" to "/" is listed by name and the walk stays inside the prefix.
  const auto tree = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.path())) {
      names.push_back(entry.path().string());
    }
    return names;
  };
  const std::vector<std::string> tree_before = tree();

  const RegisteredBases found = ReadRegisteredBases(prefix.path());

  EXPECT_EQ(Entries(found),
            (std::vector<Entry>{{account, "Бухгалтерия", kKey}, {trade, "Торговля", kKey}}));
  EXPECT_TRUE(found.invalid.empty());
  // Ends the test on a wrong count, before bases[1] could be read past the end.
  ASSERT_EQ(found.bases.size(), 2u);
  EXPECT_EQ(found.bases[1].TitleKey, "Software\\1C\\1Cv7\\Торговля");
  // Reading wrote nothing.
  EXPECT_EQ(prefix.ReadUserReg(), before);
  EXPECT_EQ(tree(), tree_before);
}

TEST(RegisteredBases, TheThreeSectionsInTheirOrder) {
  FakeWinePrefix prefix;
  const std::string trade = prefix.MakeDirectory("1C/Trade");
  const std::string stock = prefix.MakeDirectory("1C/Stock");
  const std::string shop = prefix.MakeDirectory("1C/Shop");
  const RegisteredBases found = Read(prefix, UserReg()
                                                 .Key(kTitles77)
                                                 .String("C:\\1C\\Shop", "Магазин 7.7")
                                                 .Key(kTitles75)
                                                 .String("C:\\1C\\Trade", "Торговля 7.5")
                                                 .Key(kTitles)
                                                 .String("C:\\1C\\Stock", "Склад"));
  // "Titles", "7.5\Titles", "7.7\Titles", wherever the file puts them.
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{stock, "Склад", kKey},
                                                {trade, "Торговля 7.5", kKey75},
                                                {shop, "Магазин 7.7", kKey77}}));
  ASSERT_EQ(found.bases.size(), 3u);
  EXPECT_EQ(found.bases[1].TitleKey, "Software\\1C\\1Cv7\\7.5\\Торговля 7.5");
  EXPECT_EQ(found.bases[2].TitleKey, "Software\\1C\\1Cv7\\7.7\\Магазин 7.7");
}

// A directory registered again, in another section or written otherwise, is
// one base: its first registration stands.
TEST(RegisteredBases, ADirectoryRegisteredTwiceIsOfferedOnce) {
  FakeWinePrefix prefix;
  const std::string trade = prefix.MakeDirectory("1C/Trade");
  const std::string stock = prefix.MakeDirectory("1C/Stock");
  const std::string shop = prefix.MakeDirectory("1C/Shop");
  // "First" goes by section order, not by place in the file: Titles is read before 7.5, so Trade
  // keeps "Торговля" although the 7.5 line stands above it. Shop is missing from Titles, so its
  // 7.5 title wins over the 7.7 one.
  const RegisteredBases found =
      Read(prefix, UserReg()
                       .Key(kTitles75)
                       .String("C:\\1C\\Trade", "Торговля 7.5")
                       .String("c:\\1c\\SHOP\\", "Магазин 7.5")
                       .Key(kTitles)
                       .String("C:\\1C\\Stock", "Склад")
                       .String("C:\\1C\\Trade", "Торговля")
                       .Key(kTitles77)
                       .String("C:/1C/./Trade/", "Торговля 7.7")
                       .String("Z:" + prefix.drive_c() + "/1C/Stock", "Склад через Z")
                       .String("C:\\1C\\Shop\\..\\Shop", "Магазин 7.7")
                       // Never read: the directory is offered already.
                       .Line("\"c:\\\\1c\\\\stock\"=dword:00000001"));
  // The path of Shop comes back in the spelling on disk, though its first registration says
  // "c:\1c\SHOP\".
  EXPECT_EQ(Entries(found),
            (std::vector<Entry>{
                {stock, "Склад", kKey}, {trade, "Торговля", kKey}, {shop, "Магазин 7.5", kKey75}}));
  EXPECT_TRUE(found.invalid.empty());
}

TEST(RegisteredBases, FileEmptyTitleAndMissingDirectory) {
  FakeWinePrefix prefix;
  prefix.MakeFile("1C/base.txt");
  const std::string nameless = prefix.MakeDirectory("1C/Nameless");
  // Of the four names just one leads to a directory: base.txt is a file, Gone was not made, and
  // the network path has no drive to look up under dosdevices.
  const RegisteredBases found = Read(prefix, UserReg()
                                                 .Key(kTitles)
                                                 .String("C:\\1C\\base.txt", "a file")
                                                 .String("C:\\1C\\Gone", "removed")
                                                 .String("C:\\1C\\Nameless", "")
                                                 .String("\\\\server\\share\\1C", "network"));
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{nameless, "", kKey}}));
  ASSERT_EQ(found.bases.size(), 1u);
  // An empty title is kept, which leaves the key ending in its backslash.
  EXPECT_EQ(found.bases[0].TitleKey, "Software\\1C\\1Cv7\\");
  EXPECT_TRUE(found.invalid.empty());
}

TEST(RegisteredBases, CyrillicAsWineWritesIt) {
  FakeWinePrefix prefix;
  const std::string office = prefix.MakeDirectory("Базы/Офис");
  const std::string base = prefix.MakeDirectory("1C/Base");
  // Wine writes each UTF-16 unit above ASCII as \x, with four digits only
  // when a hex digit follows; a character beyond the BMP is a surrogate pair.
  const RegisteredBases found = Read(
      prefix,
      UserReg()
          .Key(kTitles)
          .Line("\"C:\\\\1C\\\\Base\"=\"\\x417\\x430\\x440\\x43f\\x43b\\x430\\x442\\x04301 "
                "\\xd83d\\xdcbc \\\"\\x41e\\x41e\\x41e\\\"\"")
          .Line("\"C:\\\\\\x411\\x430\\x437\\x44b\\\\\\x41e\\x444\\x438\\x441\"="
                "\"\\x411\\x443\\x445\\x433\\x430\\x43b\\x442\\x435\\x440\\x438\\x44f 2024\""));
  // The bases come in the order of their lines, Base before Офис. In the first title U+0430 occurs
  // both ways: as \x430 where a backslash follows and as \x0430 before the digit 1, where \x4301
  // would be read as another character.
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{base, "Зарплата1 💼 \"ООО\"", kKey},
                                                {office, "Бухгалтерия 2024", kKey}}));
}

TEST(RegisteredBases, CyrillicThroughTheEscaper) {
  FakeWinePrefix prefix;
  const std::string base = prefix.MakeDirectory("Бухгалтерия/Фирма 1");
  // The test above spells its escapes by hand; here WineEscaped makes them. « turns into \xab with
  // two digits, since Ё after it is no ASCII hex digit.
  const RegisteredBases found =
      Read(prefix, UserReg().Key(kTitles).String("C:\\Бухгалтерия\\Фирма 1", "ООО «Ёлка» №1"));
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{base, "ООО «Ёлка» №1", kKey}}));
}

TEST(RegisteredBases, NonTextValueIsLeftOutWithItsMessage) {
  FakeWinePrefix prefix;
  const std::string first = prefix.MakeDirectory("1C/First");
  // Second must exist: the next test expects no message for a value of the wrong type when its
  // directory is missing.
  prefix.MakeDirectory("1C/Second");
  const std::string third = prefix.MakeDirectory("1C/Third");
  const std::string other = prefix.MakeDirectory("1C/Other");
  // What counts is the type and not the bytes: hex:54,00,00,00 would be the text "T" if tagged
  // hex(1), but plain hex means binary. The last item runs over two lines, so the reader has to
  // join them to find Third after it.
  const char* const non_texts[] = {
      "dword:0000002a", "hex:54,00,00,00",    "hex(7):41,00,00,00,00,00", "str(7):\"a\\0b\\0\"",
      "hex(0):01",      "hex(4):2a,00,00,00", "hex(3):54,00,\\\n  00,00",
  };
  for (const char* data : non_texts) {
    SCOPED_TRACE(data);
    const RegisteredBases found =
        Read(prefix, UserReg()
                         .Key(kTitles)
                         .String("C:\\1C\\First", "Первая")
                         .Line(std::string("\"C:\\\\1C\\\\Second\"=") + data)
                         .String("C:\\1C\\Third", "Третья")
                         .Key(kTitles75)
                         .String("C:\\1C\\Other", "Другая"));
    EXPECT_EQ(Entries(found),
              (std::vector<Entry>{
                  {first, "Первая", kKey}, {third, "Третья", kKey}, {other, "Другая", kKey75}}));
    // The message has the value name with single backslashes, after unescaping, unlike the doubled
    // ones in the file.
    EXPECT_EQ(found.invalid,
              (std::vector<InvalidTitle>{{"Invalid data type for 'C:\\1C\\Second'", 1}}));
  }
}

TEST(RegisteredBases, NonTextValueOfAMissingDirectoryIsSkipped) {
  FakeWinePrefix prefix;
  const std::string first = prefix.MakeDirectory("1C/First");
  const std::string other = prefix.MakeDirectory("1C/Other");
  const RegisteredBases found = Read(prefix, UserReg()
                                                 .Key(kTitles)
                                                 .Line("\"C:\\\\1C\\\\Gone\"=dword:00000001")
                                                 .String("C:\\1C\\First", "Первая")
                                                 .Key(kTitles75)
                                                 .String("C:\\1C\\Other", "Другая"));
  EXPECT_EQ(Entries(found),
            (std::vector<Entry>{{first, "Первая", kKey}, {other, "Другая", kKey75}}));
  // Without a directory to offer, the wrong type of Gone is not reported: the directory is checked
  // before the data.
  EXPECT_TRUE(found.invalid.empty());
}

TEST(RegisteredBases, TextValuesOfEveryForm) {
  FakeWinePrefix prefix;
  const std::string base = prefix.MakeDirectory("1C/Base");
  struct Case {
    const char* data;
    const char* title;
  };
  // Hex data is UTF-16 with the low byte first: 54,00 is "T" and 31,00 is "1". A title of type
  // str(2) is expected unexpanded, with %USERPROFILE% left as it stands.
  const Case cases[] = {
      {"\"Plain\"", "Plain"},
      {"str:\"Tagged\"", "Tagged"},
      {"str(2):\"%USERPROFILE%\"", "%USERPROFILE%"},
      {"hex(1):54,00,31,00,00,00", "T1"},
      {"hex(1):54,00,31,00", "T1"},  // no terminating zero
      {"hex(2):54,00,\\\n  32,00,00,00", "T2"},
      {"\"Cut\\0here\"", "Cut"},  // a string ends at its first zero character
      {"hex:", ""},               // no data at all reads as an empty text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Line takes the data as it stands; String would put it in quotes and escape it, so every case
    // would become a plain string.
    const RegisteredBases found =
        Read(prefix, UserReg().Key(kTitles).Line(std::string("\"C:\\\\1C\\\\Base\"=") + c.data));
    EXPECT_EQ(Entries(found), (std::vector<Entry>{{base, c.title, kKey}}));
    EXPECT_TRUE(found.invalid.empty());
  }
}

TEST(RegisteredBases, KeyNamesWithoutRegardToCase) {
  FakeWinePrefix prefix;
  const std::string account = prefix.MakeDirectory("1C/Account");
  const std::string trade = prefix.MakeDirectory("1C/Trade");
  const std::string shop = prefix.MakeDirectory("1C/Shop");
  const RegisteredBases found = Read(prefix, UserReg()
                                                 .Key("software\\1c\\1CV7\\TITLES")
                                                 .String("C:\\1C\\Account", "Бухгалтерия")
                                                 .Key("SOFTWARE\\1C\\1Cv7\\7.5\\titles")
                                                 .String("c:\\1c\\trade", "Торговля")
                                                 .Key("Software\\1c\\1cv7\\7.7\\TiTlEs")
                                                 .String("C:\\1C\\Shop", "Магазин"));
  // The entries carry the spelling of the constants and not of the file: "software\1c\1CV7\TITLES"
  // still gives kKey.
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{account, "Бухгалтерия", kKey},
                                                {trade, "Торговля", kKey75},
                                                {shop, "Магазин", kKey77}}));
}

TEST(RegisteredBases, NoPrefixOrNoRegistry) {
  TempDir dir;
  EXPECT_TRUE(ReadRegisteredBases(dir / "missing").bases.empty());

  FakeWinePrefix prefix;
  prefix.MakeDirectory("1C/Base");
  const RegisteredBases without_file = ReadRegisteredBases(prefix.path());
  EXPECT_TRUE(without_file.bases.empty());
  EXPECT_TRUE(without_file.invalid.empty());

  // Not a registry file: the header line is Wine's and nothing else.
  const std::string body = "\n[Software\\\\1C\\\\1Cv7\\\\Titles]\n\"C:\\\\1C\\\\Base\"=\"Base\"\n";
  // The body starts with a line break, which ends the header, so the empty header leaves a blank
  // first line. The last one is the right header behind a UTF-8 byte order mark, which is enough
  // to refuse it.
  for (const std::string header :
       {"", "WINE REGISTRY Version 1", "REGEDIT4", "\xEF\xBB\xBFWINE REGISTRY Version 2"}) {
    SCOPED_TRACE(header);
    prefix.WriteUserReg(header + body);
    EXPECT_TRUE(ReadRegisteredBases(prefix.path()).bases.empty());
  }
  // The counter-check: the same body under the right header gives one base, so the header was the
  // cause above.
  prefix.WriteUserReg("WINE REGISTRY Version 2" + body);
  EXPECT_EQ(ReadRegisteredBases(prefix.path()).bases.size(), 1u);

  if (::geteuid() != 0) {  // root reads whatever the mode says
    ::chmod((prefix.path() + "/user.reg").c_str(), 0);
    EXPECT_TRUE(ReadRegisteredBases(prefix.path()).bases.empty());
  }
  std::filesystem::remove(prefix.path() + "/user.reg");
  // Linux lets a directory be opened for reading and fails at the read itself, so a successful
  // open does not yet mean there is a file.
  std::filesystem::create_directory(prefix.path() + "/user.reg");
  const RegisteredBases directory = ReadRegisteredBases(prefix.path());
  EXPECT_TRUE(directory.bases.empty());
  EXPECT_TRUE(directory.invalid.empty());
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // An empty optional unsets the variable, while an empty string sets it to nothing. The old value
  // is copied, since the pointer from getenv may not survive the setenv below. The name is kept as
  // a pointer, so it has to outlive the object, as literals do.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Scopes for the same variable have to nest, as each one puts back what it found.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WinePrefix, TheOneWineWouldUse) {
  FakeWinePrefix prefix;
  TempDir home;
  {
    ScopedEnv wineprefix("WINEPREFIX", prefix.path() + "//");
    EXPECT_EQ(WinePrefix(), prefix.path());
  }
  // A WINEPREFIX that is set but unusable, being empty, relative or missing, has to give an empty
  // answer, with no turning to HOME, which keeps its real value here.
  for (const std::string unusable : {"", "relative/wine", "/nonexistent/talvik/wine"}) {
    SCOPED_TRACE(unusable);
    ScopedEnv wineprefix("WINEPREFIX", unusable);
    EXPECT_EQ(WinePrefix(), "");
  }
  // Stays in force to the end of the test, so HOME alone decides in the block below.
  ScopedEnv no_wineprefix("WINEPREFIX", std::nullopt);
  {
    ScopedEnv home_env("HOME", home.path());
    EXPECT_EQ(WinePrefix(), "");
    // The bare directory is enough; no user.reg is in it.
    std::filesystem::create_directory(home / ".wine");
    EXPECT_EQ(WinePrefix(), home / ".wine");
  }
}

TEST(WinePrefix, CurrentUserBases) {
  FakeWinePrefix prefix;
  const std::string base = prefix.MakeDirectory("1C/Base");
  prefix.WriteUserReg(UserReg().Key(kTitles).String("C:\\1C\\Base", "Base").text());
  {
    // The call without an argument gets its prefix from the environment, so it must stay inside
    // this scope.
    ScopedEnv wineprefix("WINEPREFIX", prefix.path());
    EXPECT_EQ(Entries(ReadRegisteredBases()), (std::vector<Entry>{{base, "Base", kKey}}));
  }
  // The scope above has ended, so this one saves the value from before the test and not the fake
  // prefix.
  ScopedEnv wineprefix("WINEPREFIX", "/nonexistent/talvik/wine");
  EXPECT_TRUE(ReadRegisteredBases().bases.empty());
}

}  // namespace
}  // namespace talvik
