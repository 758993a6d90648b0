// What the main window's directory list and file list show: the levels of
// the current directory, its subdirectories and its tables, from the
// engine's listing of a directory built by the test.

#include "ui/common/directory_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_io.h"
#include "tests/support/temp_dir.h"

namespace talvik::ui::common {
namespace {

using testing::FsPath;
using testing::TempDir;

void Touch(const std::string& path) { std::ofstream(FsPath(path)) << "x"; }

TEST(DirectoryListTest, LevelsRunFromTheRootToTheDirectoryEachOneFurtherIn) {
  struct Case {
    const char* directory;
    std::vector<DirectoryRow> levels;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:\\", {{"C:\\", "C:\\", 0, true}}},
      {"Q:\\1C\\Бух база",
       {{"Q:\\", "Q:\\", 0, true},
        {"1C", "Q:\\1C", 1, true},
        {"Бух база", "Q:\\1C\\Бух база", 2, true}}},
  };
#else
  const Case cases[] = {
      {"/", {{"/", "/", 0, true}}},
      {"/nonexistent-talvik/1C/Бух база",
       {{"/", "/", 0, true},
        {"nonexistent-talvik", "/nonexistent-talvik", 1, true},
        {"1C", "/nonexistent-talvik/1C", 2, true},
        {"Бух база", "/nonexistent-talvik/1C/Бух база", 3, true}}},
  };
#endif
  for (const Case& c : cases) {
    std::vector<DirectoryRow> rows = DirectoryRows(c.directory);
    // A root lists what is on it; only the levels are the case's.
    rows.resize(c.levels.size());
    EXPECT_EQ(rows, c.levels) << c.directory;
    EXPECT_EQ(CurrentDirectoryRow(DirectoryRows(c.directory)),
              static_cast<int>(c.levels.size()) - 1)
        << c.directory;
  }
}

TEST(DirectoryListTest, RootLengthIsTheDriveTheShareOrTheSlash) {
#ifdef _WIN32
  EXPECT_EQ(RootLength("C:\\"), 3u);
  EXPECT_EQ(RootLength("C:\\1C\\Base"), 3u);
  EXPECT_EQ(RootLength("\\\\server\\share\\base"), 15u);
  EXPECT_EQ(RootLength("\\\\server\\share"), 14u);
#else
  EXPECT_EQ(RootLength("/"), 1u);
  EXPECT_EQ(RootLength("/home/ann"), 1u);
#endif
}

TEST(DirectoryListTest, SubdirectoriesFollowTheLevelsSortedWithoutRegardToCase) {
  TempDir base;
  for (const char* name : {"Sub dir", "another", "Бух", "TABLE.DBF"}) {
    std::filesystem::create_directory(FsPath(base / name));
  }
  Touch(base / "notes.txt");
  Touch(base / "A.DBF");
#ifndef _WIN32
  // A link to a directory is a subdirectory; a hidden one is not shown, nor
  // a link to a file.
  std::filesystem::create_directory_symlink(FsPath(base / "another"), FsPath(base / "link"));
  std::filesystem::create_directory(FsPath(base / ".hidden"));
  std::filesystem::create_symlink(FsPath(base / "notes.txt"), FsPath(base / "file link"));
#endif

  const std::vector<DirectoryRow> rows = DirectoryRows(base.path());
  const int current = CurrentDirectoryRow(rows);
  ASSERT_GE(current, 1);
  EXPECT_EQ(rows[static_cast<size_t>(current)].path, base.path());
  const int level = rows[static_cast<size_t>(current)].level + 1;
  std::vector<DirectoryRow> expected;
  for (const char* name : {"another",
#ifndef _WIN32
                           "link",
#endif
                           "Sub dir", "TABLE.DBF", "Бух"}) {
    expected.push_back({name, base / name, level, false});
  }
  EXPECT_EQ(std::vector<DirectoryRow>(rows.begin() + current + 1, rows.end()), expected);
}

TEST(DirectoryListTest, TheFileListShowsEveryEntryNamedLikeATable) {
  TempDir base;
  for (const char* name : {"b.dbf", "A.DBF", "C.Dbf", "notes.txt", "a.dbf.bak", "SC12.CDX"}) {
    Touch(base / name);
  }
  // A directory named like a table is listed, as the scan lists it.
  std::filesystem::create_directory(FsPath(base / "D.DBF"));
  std::filesystem::create_directory(FsPath(base / "other"));
  EXPECT_EQ(TableNamesIn(base.path()),
            (std::vector<std::string>{"A.DBF", "b.dbf", "C.Dbf", "D.DBF"}));
}

TEST(DirectoryListTest, ADirectoryThatCannotBeReadShowsNothingBelowIt) {
  TempDir base;
  const std::string gone = base / "gone";
  EXPECT_TRUE(TableNamesIn(gone).empty());
  const std::vector<DirectoryRow> rows = DirectoryRows(gone);
  EXPECT_EQ(rows.back(), (DirectoryRow{"gone", gone, rows.back().level, true}));
  EXPECT_EQ(CurrentDirectoryRow(rows), static_cast<int>(rows.size()) - 1);
}

}  // namespace
}  // namespace talvik::ui::common
