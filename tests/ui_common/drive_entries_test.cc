// The drive selector's entries where the file system has one root, from a
// made-up home, Wine prefix and mount roots; what "Drive" stores for them.

#include "ui/common/drive_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace talvik::ui::common {
namespace {

namespace fs = std::filesystem;

// A value that starts with "/" is stored whole; of any other just the first character is kept, in
// the case it came in, and an empty value stays empty. The "Ж:" case needs a cut by character,
// since in UTF-8 that letter takes two bytes.
TEST(DriveEntriesTest, StoredDriveIsALetterOrAnEntrysRoot) {
  const std::pair<std::string, std::string> cases[] = {
      {"c", "c"},
      {"C", "C"},
      {"dx", "d"},
      {"", ""},
      {"/", "/"},
      {"/home/ann", "/home/ann"},
      {"/media/ann/USB", "/media/ann/USB"},
      {"Ж:", "Ж"},
      {"C:\\", "C"},
  };
  for (const auto& [value, drive] : cases) EXPECT_EQ(StoredDrive(value), drive) << value;
}

// A bare prefix comparison would put "/home/anna" under "/home/ann", so the match must end at a
// separator or at the end of the path. The roots "/" and "C:\" already end in their separator, and
// no second one may be demanded after them.
TEST(DriveEntriesTest, APathIsHeldByItsRootAWholeLevelAtATime) {
  struct Case {
    const char* root;
    const char* path;
    bool held;
  };
  const Case cases[] = {
      {"/", "/", true},
      {"/", "/home/ann", true},
      {"/home/ann", "/home/ann", true},
      {"/home/ann", "/home/ann/base", true},
      {"/home/ann", "/home/anna", false},
      {"/home/ann", "/home", false},
      {"C:\\", "C:\\Work", true},
      {"D:\\", "C:\\Work", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathHolds(c.root, c.path), c.held) << c.root << " " << c.path;
}

TEST(DriveEntriesTest, TheClosestRootHoldsAPathAndTheShownOneWinsATie) {
  // Entries 0 and 3 share the root "/", which makes the tie. The last argument of EntryHolding is
  // the index of the entry now shown.
  const std::vector<DriveEntry> entries = {
      {"/", "/", "/"},
      {"/home/ann", "~ (домашний каталог)", "/home/ann"},
      {"c", "C: (~/.wine/drive_c)", "/home/ann/.wine/drive_c"},
      {"z", "Z: (/)", "/"},
  };
  // Entry 2 is shown but does not hold "/etc", so the first of the two tied entries is taken; on
  // the next line entry 3 is shown and wins.
  EXPECT_EQ(EntryHolding(entries, "/etc", 2), 0);
  EXPECT_EQ(EntryHolding(entries, "/etc", 3), 3);
  // The shown entry 0 holds this path too, but the longer root of entry 1 goes first: being shown
  // decides between equal roots only.
  EXPECT_EQ(EntryHolding(entries, "/home/ann/base", 0), 1);
  EXPECT_EQ(EntryHolding(entries, "/home/ann/.wine/drive_c/1C", 1), 2);
  EXPECT_EQ(EntryHolding({}, "/etc", -1), -1);
}

#ifndef _WIN32

// A home with a Wine prefix and mount roots, all in a temporary directory.
class DriveEntriesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = dir_ / "home";
    prefix_ = home_ + "/.wine";
    fs::create_directories(prefix_ + "/dosdevices");
    fs::create_directories(prefix_ + "/drive_c");
    fs::create_directories(dir_ / "mnt/data");
    fs::create_directories(dir_ / "mnt/backup");
    fs::create_directories(dir_ / "media/ann/USB Диск");
    fs::create_directories(dir_ / "media/cdrom");
    // The target is relative to the directory of the link, so it has to be resolved from
    // dosdevices to give the prefix's drive_c.
    fs::create_directory_symlink("../drive_c", prefix_ + "/dosdevices/c:");
    fs::create_directory_symlink(dir_ / "mnt/data", prefix_ + "/dosdevices/d:");
    fs::create_directory_symlink("/", prefix_ + "/dosdevices/z:");
    fs::create_directory_symlink(dir_ / "gone", prefix_ + "/dosdevices/e:");  // leads nowhere
    fs::create_symlink("/dev/null", prefix_ + "/dosdevices/c::");             // the raw device
    fs::create_symlink("/dev/ttyS0", prefix_ + "/dosdevices/com1");
    std::ofstream(dir_ / "mnt/notes.txt") << "not a mount";
  }

  // "media/ann" is a mount root itself and also a directory inside "media"; the expected list has
  // what lies in it, not the directory.
  DriveRoots Roots() const {
    return {home_, prefix_, {dir_ / "media", dir_ / "media/ann", dir_ / "mnt"}};
  }

  testing::TempDir dir_;
  std::string home_;
  std::string prefix_;
};

// The directory mnt/data is expected twice, as drive D and as a mount, so entries with equal paths
// are not merged. The dangling e:, the device links and the plain file notes.txt give no entry. A
// drive's target under the home is labelled with "~", one outside it in full.
TEST_F(DriveEntriesFixture, RootHomeWineDrivesByLetterThenMounts) {
  const std::string media = dir_ / "media";
  const std::string mnt = dir_ / "mnt";
  const std::vector<DriveEntry> expected = {
      {"/", "/", "/"},
      {home_, "~ (домашний каталог)", home_},
      {"c", "C: (~/.wine/drive_c)", prefix_ + "/drive_c"},
      {"d", "D: (" + mnt + "/data)", mnt + "/data"},
      {"z", "Z: (/)", "/"},
      {media + "/cdrom", media + "/cdrom", media + "/cdrom"},
      {media + "/ann/USB Диск", media + "/ann/USB Диск", media + "/ann/USB Диск"},
      {mnt + "/backup", mnt + "/backup", mnt + "/backup"},
      {mnt + "/data", mnt + "/data", mnt + "/data"},
  };
  EXPECT_EQ(DriveEntries(Roots()), expected);
}

TEST_F(DriveEntriesFixture, MissingPiecesGiveFewerEntries) {
  DriveRoots roots = Roots();
  // Neither this directory nor the mount root below is ever created; each is passed over without
  // an error.
  roots.wine_prefix = dir_ / "no-prefix";
  roots.mount_roots = {dir_ / "no-media"};
  EXPECT_EQ(DriveEntries(roots),
            (std::vector<DriveEntry>{{"/", "/", "/"}, {home_, "~ (домашний каталог)", home_}}));
  // With an empty home there is no home entry either, and "/" alone is left.
  roots = {};
  EXPECT_EQ(DriveEntries(roots), (std::vector<DriveEntry>{{"/", "/", "/"}}));
}

#endif

}  // namespace
}  // namespace talvik::ui::common
