// The registered bases read from the Windows registry itself: values written
// with the registry API under HKEY_CURRENT_USER\Software\1C\1Cv7 (made for
// the test and deleted after it), directories in a temporary directory.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "registry/registered_bases.h"
#include "sample/dbf_builder.h"
#include "tests/registry/base_entries.h"
#include "tests/registry/scratch_bases_key.h"
#include "tests/support/temp_dir.h"

namespace talvik {
namespace {

using testing::Entries;
using testing::Entry;
using testing::FsPath;
using testing::ScratchBasesKey;
using testing::TempDir;

constexpr char kTitles[] = "Titles";
constexpr char kTitles75[] = "7.5\\Titles";
constexpr char kTitles77[] = "7.7\\Titles";
constexpr char kKey[] = "Software\\1C\\1Cv7";
constexpr char kKey75[] = "Software\\1C\\1Cv7\\7.5";
constexpr char kKey77[] = "Software\\1C\\1Cv7\\7.7";

std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return {bytes, bytes + text.size() * sizeof(wchar_t)};
}

bool KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// Every test owns the key of registered bases while it runs, and directories
// that can be registered. Each section's values are set in the order of
// their names: Windows enumerates values in the order they were set, Wine in
// the order of their names, and the bases come in the registry's order.
class WindowsRegisteredBases : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!key_.claimed()) GTEST_SKIP() << "this user has 1C bases registered: not touching them";
  }
  // Makes the directory `name` (UTF-8) and returns its path.
  std::string Directory(const std::string& name) {
    const std::string path = dir_ / name;
    std::filesystem::create_directories(FsPath(path));
    return path;
  }

  TempDir dir_;
  ScratchBasesKey key_;
};

TEST_F(WindowsRegisteredBases, NeitherSection) {
  // The key without its sections, values of its own and a key below Titles.
  key_.SetText("Other", Directory("Base"), "not a section");
  key_.SetText(std::string(kTitles) + "\\Old", Directory("Base"), "a key below it");
  const RegisteredBases found = ReadRegisteredBases();
  EXPECT_TRUE(found.bases.empty());
  EXPECT_TRUE(found.invalid.empty());
}

TEST_F(WindowsRegisteredBases, OnlyTitlesWithOneDirectoryRemovedAndCyrillicNames) {
  const std::string account = Directory("Бухгалтерия");
  const std::string salary = Directory("Зарплата");
  const std::string trade = Directory("ООО «Ёлка» №1");
  key_.SetText(kTitles, account, "Бухгалтерия 2024");
  key_.SetText(kTitles, salary, "Зарплата");
  key_.SetText(kTitles, trade, "Торговля 💼 \"ООО\"");
  std::filesystem::remove(FsPath(salary));

  const RegisteredBases found = ReadRegisteredBases();
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{account, "Бухгалтерия 2024", kKey},
                                                {trade, "Торговля 💼 \"ООО\"", kKey}}));
  EXPECT_TRUE(found.invalid.empty());
  ASSERT_EQ(found.bases.size(), 2u);
  // Paths are the value names as they stand, backslashes and all.
  EXPECT_NE(found.bases[0].Path.find('\\'), std::string::npos);
  EXPECT_EQ(found.bases[1].TitleKey, "Software\\1C\\1Cv7\\Торговля 💼 \"ООО\"");
  EXPECT_EQ(found.bases[1].FileMasks,
            (std::vector<std::string>{"1cv7.md", "1cv7.dd", "*.dbf", "*.txt"}));
}

// "Titles", then "7.5\Titles", then "7.7\Titles"; a directory registered
// again (in another section, in other letters, with a trailing separator
// or "." and ".." in it) is offered once, as first registered.
TEST_F(WindowsRegisteredBases, TheThreeSectionsInOrderEachDirectoryOnce) {
  const std::string trade = Directory("Trade");
  const std::string stock = Directory("Stock");
  const std::string shop = Directory("Shop");
  const std::string salary = Directory("Salary");
  std::string trade_otherwise = trade + "\\";
  for (char& c : trade_otherwise) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  key_.SetText(kTitles77, shop, "Магазин 7.7");
  key_.SetText(kTitles77, trade_otherwise, "Торговля 7.7");
  key_.SetText(kTitles77, dir_ / "Stock\\.\\..\\Stock", "Склад 7.7");
  key_.SetText(kTitles75, salary, "Зарплата 7.5");
  key_.SetText(kTitles75, trade, "Торговля 7.5");
  key_.SetText(kTitles, stock, "Склад");
  key_.SetText(kTitles, trade, "Торговля");
  const RegisteredBases found = ReadRegisteredBases();
  EXPECT_EQ(Entries(found), (std::vector<Entry>{{stock, "Склад", kKey},
                                                {trade, "Торговля", kKey},
                                                {salary, "Зарплата 7.5", kKey75},
                                                {shop, "Магазин 7.7", kKey77}}));
  ASSERT_EQ(found.bases.size(), 4u);
  EXPECT_EQ(found.bases[3].TitleKey, "Software\\1C\\1Cv7\\7.7\\Магазин 7.7");
  EXPECT_TRUE(found.invalid.empty());
}

TEST_F(WindowsRegisteredBases, FileMissingDirectoryAndTextsOfEveryForm) {
  const std::string file = dir_ / "base.txt";
  sample::WriteFile(file, "not a base");
  key_.SetText(kTitles, file, "a file");
  key_.SetText(kTitles, dir_ / "Gone", "removed");
  key_.SetData(kTitles, dir_ / "Gone2", REG_DWORD, {1, 0, 0, 0});  // skipped before it is read

  struct Case {
    std::string name;
    unsigned long type;
    std::vector<uint8_t> data;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"1 Empty", REG_SZ, Utf16Bytes(std::wstring(1, L'\0')), ""},
      {"2 Expand", REG_EXPAND_SZ, Utf16Bytes(std::wstring(L"%USERPROFILE%") + L'\0'),
       "%USERPROFILE%"},
      {"3 NoZero", REG_SZ, Utf16Bytes(L"T1"), "T1"},
      {"4 Cut", REG_SZ, Utf16Bytes(std::wstring(L"Cut\0here\0", 9)), "Cut"},
      {"5 OddLength", REG_SZ, {'T', 0, '2', 0, 0}, "T2"},
      {"6 NoData", REG_DWORD, {}, ""},  // no data at all reads as an empty text
  };
  std::vector<Entry> expected;
  for (const Case& c : cases) {
    key_.SetData(kTitles, Directory(c.name), c.type, c.data);
    expected.push_back({dir_ / c.name, c.title, kKey});
  }
  const RegisteredBases found = ReadRegisteredBases();
  EXPECT_EQ(Entries(found), expected);
  EXPECT_TRUE(found.invalid.empty());
}

TEST_F(WindowsRegisteredBases, NonTextValueIsLeftOutWithItsMessage) {
  const std::string first = Directory("1 Первый");
  const std::string second = Directory("2 Второй");
  const std::string third = Directory("3 Третий");
  const std::string other = Directory("Other");
  struct Case {
    unsigned long type;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {REG_DWORD, {0x2a, 0, 0, 0}},
      {REG_BINARY, {'T', 0, 0, 0}},
      {REG_MULTI_SZ, Utf16Bytes(std::wstring(L"a\0b\0\0", 5))},
      {REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}},
      {REG_NONE, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    key_.SetText(kTitles, first, "Первая");
    key_.SetData(kTitles, second, c.type, c.data);
    key_.SetText(kTitles, third, "Третья");
    key_.SetText(kTitles75, other, "Другая");
    const RegisteredBases found = ReadRegisteredBases();
    EXPECT_EQ(Entries(found),
              (std::vector<Entry>{
                  {first, "Первая", kKey}, {third, "Третья", kKey}, {other, "Другая", kKey75}}));
    EXPECT_EQ(found.invalid,
              (std::vector<InvalidTitle>{{"Invalid data type for '" + second + "'", 1}}));
  }
}

// Without a key, reading finds nothing and makes nothing.
TEST(WindowsRegisteredBasesNoKey, NothingFoundAndNothingMade) {
  if (KeyExists(L"Software\\1C\\1Cv7")) GTEST_SKIP() << "this user has 1C bases registered";
  const bool had_parent = KeyExists(L"Software\\1C");
  const RegisteredBases found = ReadRegisteredBases();
  EXPECT_TRUE(found.bases.empty());
  EXPECT_TRUE(found.invalid.empty());
  EXPECT_FALSE(KeyExists(L"Software\\1C\\1Cv7"));
  EXPECT_EQ(KeyExists(L"Software\\1C"), had_parent);
}

}  // namespace
}  // namespace talvik
