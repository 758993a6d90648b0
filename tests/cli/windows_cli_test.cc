// talvik-cli.exe where only Windows shows it: names that cross the UTF-16
// edge both ways (arguments in, paths and log lines out), and the bases
// registered in the registry itself.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sample/dbf_builder.h"
#include "tests/cli/cli_process.h"
#include "tests/registry/scratch_bases_key.h"
#include "tests/support/temp_dir.h"

namespace talvik::testing {
namespace {

using sample::TableBuilder;

TEST(WindowsCliTest, CyrillicDirectoryAndTableNamesComeThroughWhole) {
  TempDir dir;
  const std::string base = dir / "База «Ёлка» №1";
  std::filesystem::create_directory(FsPath(base));
  const TableBuilder sound = TableBuilder().WithRecordLength(20).WithRecords(6);
  TableBuilder(sound).WithoutEofMark().WriteTo(base + "\\АКТЫ.DBF");
  TableBuilder().WithRecordLength(10).WithRecords(3).WriteTo(base + "\\справочник.dbf");
  const auto length = static_cast<int64_t>(sound.Bytes().size());

  const CliResult check = RunCli({"check", base});
  EXPECT_EQ(check.exit_code, 1) << check.err;
  EXPECT_EQ(check.out.substr(0, check.out.find("\n\n") + 1),
            "АКТЫ.DBF\tmarked\tудалено 0\tдлина " + std::to_string(length - 1) + ", ожидается " +
                std::to_string(length) + "\nсправочник.dbf\tunmarked\tудалено 0\n");

  const CliResult header = RunCli({"header", base + "\\справочник.dbf"});
  EXPECT_EQ(header.exit_code, 0) << header.err;
  EXPECT_EQ(header.out.substr(0, header.out.find('\n')), base + "\\справочник.dbf");

  // A table named in another case, without its extension.
  const CliResult repair = RunCli({"repair", "--yes", base, "акты"});
  EXPECT_EQ(repair.exit_code, 0) << repair.err;
  EXPECT_EQ(repair.out, base + "\\АКТЫ.DBF: Добавляю признак конца файла\n" + base +
                            "\\АКТЫ.DBF: Удаляю индексный файл (.CDX)\n"
                            "Обработка завершена.\n");
  EXPECT_EQ(sample::ReadFile(base + "\\АКТЫ.DBF"), sound.Bytes());
}

TEST(WindowsCliTest, ForwardSlashesNameTheSameBase) {
  TempDir dir;
  TableBuilder().WithRecordLength(20).WithRecords(6).WithCount(7).WriteTo(dir / "A.DBF");
  std::string slashed = dir.path();
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const CliResult repair = RunCli({"repair", "--yes", slashed + "/"});
  EXPECT_EQ(repair.exit_code, 0) << repair.err;
  // The base directory ends with the platform's separator.
  EXPECT_EQ(repair.out.substr(0, repair.out.find('\n')),
            slashed + "\\A.DBF: 1 несуществующих записей");
}

TEST(WindowsCliTest, BasesOfTheRegistryTitleTabDirectory) {
  ScratchBasesKey key;
  if (!key.claimed()) GTEST_SKIP() << "this user has 1C bases registered: not touching them";
  // Names set in the order of their names, which is the registry's order on
  // Windows (the order they were set) and under Wine (the order of names).
  TempDir dir;
  const std::string salary = dir / "Зарплата";
  const std::string trade = dir / "Торговля";
  const std::string last = dir / "Ящик";
  const std::string store = dir / "Склад";
  for (const std::string& path : {salary, trade, last, store}) {
    std::filesystem::create_directory(FsPath(path));
  }
  key.SetText("Titles", dir / "Removed", "Старая");
  key.SetText("Titles", salary, "Зарплата");
  key.SetText("7.5\\Titles", trade, "Торговля 7.5");
  key.SetText("Titles", trade, "Торговля");
  key.SetText("7.7\\Titles", store, "Склад 7.7");

  // "Titles", "7.5\Titles", then "7.7\Titles"; a directory listed twice is
  // offered once, as first registered.
  const CliResult listed = RunCli({"bases"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  const std::string all =
      "Зарплата\t" + salary + "\nТорговля\t" + trade + "\nСклад 7.7\t" + store + "\n";
  EXPECT_EQ(listed.out, all);
  EXPECT_EQ(listed.err, "");

  // A value of the wrong type is a warning for that entry; the rest are listed.
  key.SetData("Titles", last, REG_DWORD, {1, 0, 0, 0});
  const CliResult warned = RunCli({"bases"});
  EXPECT_EQ(warned.out, all);
  EXPECT_EQ(warned.err, "talvik-cli: Invalid data type for '" + last + "'\n");
  EXPECT_EQ(warned.exit_code, 0);
}

}  // namespace
}  // namespace talvik::testing
