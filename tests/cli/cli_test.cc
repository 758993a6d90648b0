// talvik-cli end to end: the built program run as a process on bases written
// into temporary directories, its stdout, stderr, exit code and the bytes it
// leaves checked together.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/json.h"
#include "engine/file_io.h"
#include "sample/cdx_builder.h"
#include "sample/dbf_builder.h"
#include "sample/dictionary_builder.h"
#include "tests/cli/cli_process.h"
#include "tests/support/packed_bytes.h"
#ifndef _WIN32
#include "tests/registry/fake_wine_prefix.h"
#endif
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace talvik::testing {
namespace {

using sample::ReadFile;
using sample::TableBuilder;

// The scan's summary for the base `dir`: a terminal has no buttons to press,
// so it names the command to run. (Test directories need no quoting.)
std::string HeaderFaultSummary(const std::string& dir) {
  return "Обнаружены файлы с нарушениями\nв структуре заголовка!\nЗапустите talvik-cli repair " +
         dir + "\n";
}
// When a base has both kinds of fault, this text follows that of HeaderFaultSummary. Both end with
// a line feed, as the text output has it; the JSON report carries the same words with carriage
// returns between the lines and none at the end.
std::string FragmentationSummary(const std::string& dir) {
  return "Обнаружены файлы с фрагментацией\nЗапустите talvik-cli pack " + dir + "\n";
}
constexpr const char* kReindexReminder = "Переиндексируйте базу данных.\n";

// A base directory of tables, each with or without its index file.
class Base {
 public:
  // The table is written first because FlagIndexOf is given its path. With `index` false the table
  // stands without a .CDX, which check does not count as a fault.
  void Put(const std::string& name, const TableBuilder& table, bool index = true) {
    table.WriteTo(Path(name));
    if (index) sample::WriteFile(Path(IndexOf(name)), sample::FlagIndexOf(Path(name)));
  }
  std::string Path(const std::string& name) const { return dir_ / name; }
  const std::string& dir() const { return dir_.path(); }
  // What the program prints before a table's name: the base directory.
  std::string Prefix() const { return dir_.path() + PathSeparator(); }
  bool HasIndex(const std::string& name) const { return FileExists(Path(IndexOf(name))); }
  std::string Bytes(const std::string& name) const { return ReadFile(Path(name)); }

  // Every file of the base with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by file name, so comparing two snapshots shows a file added or removed as well as
    // changed bytes. The walk covers the top level of the directory alone.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(dir_.path()))) {
      files[Utf8(entry.path().filename())] = ReadFile(Utf8(entry.path()));
    }
    return files;
  }

 private:
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }
  static std::string IndexOf(const std::string& name) {
    // Swaps the last three characters: "b.dbf" becomes "b.CDX". The name must end in a
    // three-letter extension.
    return name.substr(0, name.size() - 3) + "CDX";
  }
  TempDir dir_;
};

std::string Number(int64_t value) { return std::to_string(value); }

// One table of the JSON report, as check --json writes it, for a table whose
// header can be trusted and whose name is plain ASCII, in a base without a
// data dictionary, checked without --deep.
std::string TableJson(const std::string& name, const std::string& mark, int64_t deleted,
                      bool consistent, int64_t file_length, int64_t expected_length,
                      int64_t record_count, int64_t header_length, int64_t record_length) {
  // The report is compared as one string, so the order of the keys counts as much as their values.
  // `packFrees` is the deleted records times their length: 15 records of 16 bytes make 240.
  // `nameHex` spells the bytes of the name, so "SC1.DBF" starts with 534331.
  return "{\"name\":\"" + name + "\",\"mark\":\"" + mark + "\",\"deleted\":" + Number(deleted) +
         ",\"consistent\":" + (consistent ? "true" : "false") +
         ",\"fileLength\":" + Number(file_length) +
         ",\"expectedLength\":" + Number(expected_length) +
         ",\"recordCount\":" + Number(record_count) + ",\"headerLength\":" + Number(header_length) +
         ",\"recordLength\":" + Number(record_length) +
         ",\"problem\":null,\"endMark\":true,\"descriptorsDisagree\":false,\"nameHex\":\"" +
         cli::HexBytes(name) +
         "\",\"dictionary\":\"absent\",\"nearSizeLimit\":false,\"packFrees\":" +
         Number(deleted * record_length) + ",\"index\":" +
         // Compared only under a consistent header; here every table has a
         // sound index.
         (consistent ? "{\"verdict\":\"sound\",\"reason\":null,\"keysRecomputed\":0,"
                       "\"keysNotRecomputed\":0}"
                     : "null") +
         ",\"records\":null}";
}

// --- check -------------------------------------------------------------

TEST(CliCheckTest, SoundBaseExitsZeroWithOneLinePerTable) {
  Base base;
  // b.dbf is created first, yet A.DBF comes first in the report: the lines follow the names, not
  // the order of creation. Every second of 20 records is deleted, which gives the 10 that still
  // pass, and A.DBF has no index, which is no fault either.
  base.Put("b.dbf", TableBuilder().WithRecordLength(30).WithRecords(20).WithEveryDeleted(2));
  base.Put("A.DBF", TableBuilder().WithRecordLength(12).WithRecords(3), false);

  const CliResult result = RunCli({"check", base.dir()});
  EXPECT_EQ(result.exit_code, 0);
  // Exactly 10 deleted records are not fragmentation.
  EXPECT_EQ(result.out, "A.DBF\tunmarked\tудалено 0\nb.dbf\tunmarked\tудалено 10\n");
  EXPECT_EQ(result.err, "");
}

// Three tables cover the three marks: a header that claims 7 records where 5 are stored, 15
// deleted records out of 30, and a sound table. The same base is checked as text and then as JSON,
// and both reports must agree with the expected ones character for character.
TEST(CliCheckTest, FaultyAndFragmentedTablesAreMarked) {
  Base base;
  const TableBuilder faulty = TableBuilder().WithRecordLength(20).WithRecords(5).WithCount(7);
  const TableBuilder fragmented =
      TableBuilder().WithRecordLength(16).WithRecords(30).WithEveryDeleted(2);
  const TableBuilder sound = TableBuilder().WithRecordLength(10).WithRecords(4);
  base.Put("SC1.DBF", faulty);
  base.Put("SC2.DBF", fragmented);
  base.Put("SC3.DBF", sound);
  const int64_t faulty_length = static_cast<int64_t>(faulty.Bytes().size());
  // What the header implies: 7 records of 20 bytes and one byte for the end-of-file mark. The file
  // itself holds 5 records, so it is 40 bytes shorter than this.
  const int64_t faulty_expected = faulty.header_length() + 20 * 7 + 1;
  const int64_t fragmented_length = static_cast<int64_t>(fragmented.Bytes().size());
  const int64_t sound_length = static_cast<int64_t>(sound.Bytes().size());

  const CliResult text = RunCli({"check", base.dir()});
  EXPECT_EQ(text.exit_code, 1);
  // The two lengths stand on the faulty line alone; the fragmented one shows just its count. The
  // summary is part of stdout here, set off by an empty line, while repair and pack send it to
  // stderr.
  EXPECT_EQ(text.out, "SC1.DBF\tmarked\tудалено 0\tдлина " + Number(faulty_length) +
                          ", ожидается " + Number(faulty_expected) + "\n" +
                          "SC2.DBF\tgrayed\tудалено 15\n" + "SC3.DBF\tunmarked\tудалено 0\n" +
                          "\n" + HeaderFaultSummary(base.dir()) + FragmentationSummary(base.dir()));
  EXPECT_EQ(text.err, "");

  const CliResult json = RunCli({"check", "--json", base.dir()});
  EXPECT_EQ(json.exit_code, 1);
  const int64_t header_length = faulty.header_length();
  // SC1.DBF is inconsistent, so TableJson expects a null index for it, while the other two have
  // theirs compared.
  EXPECT_EQ(json.out, "{\"directory\":" + cli::JsonString(base.dir()) + ",\"tables\":[" +
                          TableJson("SC1.DBF", "marked", 0, false, faulty_length, faulty_expected,
                                    7, header_length, 20) +
                          "," +
                          TableJson("SC2.DBF", "grayed", 15, true, fragmented_length,
                                    fragmented_length, 30, header_length, 16) +
                          "," +
                          TableJson("SC3.DBF", "unmarked", 0, true, sound_length, sound_length, 4,
                                    header_length, 10) +
                          "],\"dictionaryFound\":false,\"dictionaryWarnings\":[],\"summary\":" +
                          cli::JsonString("Обнаружены файлы с нарушениями\rв структуре заголовка!\r"
                                          "Запустите talvik-cli repair " +
                                          base.dir() +
                                          "\rОбнаружены файлы с фрагментацией\r"
                                          "Запустите talvik-cli pack " +
                                          base.dir()) +
                          ",\"complete\":true}\n");
  // Never the desktop program's buttons.
  EXPECT_EQ(text.out.find("Нажмите кнопку"), std::string::npos);
  EXPECT_EQ(json.err, "");
}

TEST(CliCheckTest, JsonOfAnEmptyDirectoryHasNoTables) {
  TempDir dir;
  const CliResult result = RunCli({"check", "--json", dir.path()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "{\"directory\":" + cli::JsonString(dir.path()) +
                            ",\"tables\":[],\"dictionaryFound\":false,\"dictionaryWarnings\":[],"
                            "\"summary\":\"\",\"complete\":true}\n");
}

// --- repair and pack ---------------------------------------------------

// Tables damaged each way a repair mends, the sound tables they become, and
// a fragmented table that the repair run finds sound.
struct DamagedBase {
  // The members are initialised before this body runs, so the sound_ builders can be copied here
  // and damaged one setting at a time, while the originals stay as the expected results. FRAG.DBF
  // sorts first, so its line opens the logs the tests compare.
  DamagedBase() {
    base.Put("FRAG.DBF", TableBuilder().WithRecordLength(16).WithRecords(30).WithEveryDeleted(2));
    // Claims 27 records where 25 are stored: 2 that do not exist.
    base.Put("SC162.DBF", TableBuilder(sound_162).WithCount(27));
    // Claims 57 where 60 are stored: 3 more than the header knows.
    base.Put("SC205.DBF", TableBuilder(sound_205).WithCount(57));
    base.Put("SC319.DBF", TableBuilder(sound_319).WithoutEofMark());
    // The length must be given, or the string would end at the first zero byte and add 1 byte, not
    // 3.
    base.Put("SC402.DBF", TableBuilder(sound_402).WithTail(std::string("\x1A\0\0", 3)));
  }
  Base base;
  TableBuilder sound_162 = TableBuilder().WithRecordLength(120).WithRecords(25);
  TableBuilder sound_205 = TableBuilder().WithRecordLength(33).WithRecords(60);
  TableBuilder sound_319 = TableBuilder().WithRecordLength(80).WithRecords(30);
  TableBuilder sound_402 = TableBuilder().WithRecordLength(40).WithRecords(18);
};

// A damaged index is named on its table's line and in the JSON, the check
// exits 1, and repair deletes that index alone.
TEST(CliCheckTest, ADamagedIndexIsReportedAndRepairDeletesIt) {
  // BROKEN.DBF is put without a built index so that the five bytes below can stand in its place.
  // The length of an index file must be a multiple of 512, so 5 bytes are damaged whatever they
  // hold.
  Base base;
  base.Put("SOUND.DBF", TableBuilder().WithRecordLength(12).WithRecords(3));
  base.Put("BROKEN.DBF", TableBuilder().WithRecordLength(12).WithRecords(3), false);
  sample::WriteFile(base.Path("BROKEN.CDX"), "index");
  const std::string reason = "индекс поврежден: длина файла 5 не кратна 512";

  const CliResult check = RunCli({"check", base.dir()});
  EXPECT_EQ(check.exit_code, 1);
  // The table itself is sound, yet its line is marked and the exit code is 1: a bad index counts
  // against its table.
  EXPECT_EQ(check.out, "BROKEN.DBF\tmarked\tудалено 0\t" + reason +
                           "\nSOUND.DBF\tunmarked\tудалено 0\n\n"
                           "Обнаружены поврежденные или устаревшие индексы (.CDX):\n"
                           "запустите talvik-cli repair " +
                           base.dir() + "\n");
  const CliResult json = RunCli({"check", "--json", base.dir()});
  EXPECT_NE(
      json.out.find("\"index\":{\"verdict\":\"damaged\",\"reason\":" + cli::JsonString(reason)),
      std::string::npos);

  const std::string table = base.Bytes("BROKEN.DBF");
  const CliResult repair = RunCli({"repair", "--yes", base.dir()});
  EXPECT_EQ(repair.exit_code, 0);
  // The log is about BROKEN.DBF alone: a table the scan left unmarked gets no line, not even one
  // that calls it sound.
  EXPECT_EQ(repair.out, base.Prefix() +
                            "BROKEN.DBF: Удаляю индексный файл (.CDX)\n"
                            "Обработка завершена.\n");
  EXPECT_FALSE(base.HasIndex("BROKEN.DBF"));
  EXPECT_TRUE(base.HasIndex("SOUND.DBF"));
  EXPECT_EQ(base.Bytes("BROKEN.DBF"), table);
  EXPECT_EQ(RunCli({"check", base.dir()}).exit_code, 0);
}

TEST(CliRepairTest, RepairWithYesLogsEachStepAndDeletesTheIndexes) {
  DamagedBase damaged;
  const Base& base = damaged.base;
  const std::string p = base.Prefix();

  const CliResult result = RunCli({"repair", "--yes", base.dir()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, p + "FRAG.DBF: Здоров\n" + p + "SC162.DBF: 2 несуществующих записей\n" + p +
                            "SC162.DBF: Корректирую заголовок\n" + p +
                            "SC162.DBF: Удаляю индексный файл (.CDX)\n" + p +
                            "SC205.DBF: База содержит на 3 записей больше\n" + p +
                            "SC205.DBF: Корректирую заголовок\n" + p +
                            "SC205.DBF: Удаляю индексный файл (.CDX)\n" + p +
                            "SC319.DBF: Добавляю признак конца файла\n" + p +
                            "SC319.DBF: Удаляю индексный файл (.CDX)\n" + p +
                            "SC402.DBF: Уменьшаю размер файла на 3 байт\n" + p +
                            "SC402.DBF: Удаляю индексный файл (.CDX)\n" + "Обработка завершена.\n");
  EXPECT_EQ(result.err,
            HeaderFaultSummary(base.dir()) + FragmentationSummary(base.dir()) + kReindexReminder);

  // Whole files are compared with the builders' sound ones, so a repair that left the damage or
  // touched another byte would fail.
  EXPECT_EQ(base.Bytes("SC162.DBF"), damaged.sound_162.Bytes());
  EXPECT_EQ(base.Bytes("SC205.DBF"), damaged.sound_205.Bytes());
  EXPECT_EQ(base.Bytes("SC319.DBF"), damaged.sound_319.Bytes());
  EXPECT_EQ(base.Bytes("SC402.DBF"), damaged.sound_402.Bytes());
  for (const char* repaired : {"SC162.DBF", "SC205.DBF", "SC319.DBF", "SC402.DBF"}) {
    EXPECT_FALSE(base.HasIndex(repaired)) << repaired;
  }
  EXPECT_TRUE(base.HasIndex("FRAG.DBF"));

  // Nothing is left to repair.
  const CliResult again = RunCli({"repair", "--yes", base.dir()});
  // FRAG.DBF is still fragmented and so still marked, which is why it keeps its line in the second
  // run; the four mended tables are unmarked and drop out.
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.out, p + "FRAG.DBF: Здоров\nОбработка завершена.\n");
}

// Neither run has --yes, --backup or a terminal, so nobody can confirm. Work that needs a
// confirmation must be refused; work that needs none must still be done.
TEST(CliRepairTest, WithoutYesAndWithoutTerminalNothingChanges) {
  DamagedBase damaged;
  const Base& base = damaged.base;
  const std::string p = base.Prefix();
  const auto before = base.Snapshot();

  // An answer on a pipe is no terminal's answer.
  const CliResult repair = RunCli({"repair", base.dir()}, "y\n");
  EXPECT_EQ(repair.exit_code, 1);
  // The first declined question ends the run; the log lists what it left.
  EXPECT_EQ(repair.out.rfind(p + "FRAG.DBF: Здоров\n", 0), 0u) << repair.out;
  EXPECT_TRUE(repair.out.ends_with("Обработка завершена.\n")) << repair.out;
  size_t left = 0;
  // Counts the lines for tables left as they were. Four are expected, SC162 to SC402, since
  // FRAG.DBF was sound and there was nothing to decline.
  for (size_t at = repair.out.find("Таблица оставлена без изменений"); at != std::string::npos;
       at = repair.out.find("Таблица оставлена без изменений", at + 1)) {
    ++left;
  }
  EXPECT_EQ(left, 4u) << repair.out;
  EXPECT_NE(repair.err.find("оставлено без изменений таблиц: 4"), std::string::npos) << repair.err;
  EXPECT_EQ(repair.err.find("Переиндексируйте"), std::string::npos) << repair.err;
  EXPECT_EQ(base.Snapshot(), before);

  // Packing a sound table asks nothing, so the pack run packs FRAG.DBF; the
  // faulty tables, which need the declined repair first, stay as they were.
  const CliResult pack = RunCli({"pack", base.dir()});
  EXPECT_EQ(pack.exit_code, 1);
  EXPECT_NE(pack.out.find(p + "SC162.DBF: Упаковка пропущена, заголовок не исправлен\n"),
            std::string::npos)
      << pack.out;
  // The packed table and its index are taken out of both snapshots before the comparison, so what
  // remains must be equal: the faulty tables, their indexes, and no new file beside them.
  auto after = base.Snapshot();
  auto expected = before;
  for (const char* packed : {"FRAG.DBF", "FRAG.CDX"}) {
    after.erase(packed);
    expected.erase(packed);
  }
  EXPECT_EQ(after, expected);
}

TEST(CliPackTest, PackRemovesTheDeletedRecordsOfTheFragmentedTables) {
  Base base;
  // Twelve numbers, counted from 0 and above the 10 that still pass. They take in the first and
  // the last record, single ones and runs such as 9 to 11, so packing is tried at both ends and
  // across gaps. 18 of the 30 records remain.
  const std::set<int64_t> deleted = {0, 3, 4, 7, 9, 10, 11, 15, 20, 21, 28, 29};
  const TableBuilder fragmented =
      TableBuilder().WithRecordLength(24).WithRecords(30).WithDeleted(deleted);
  const TableBuilder few = TableBuilder().WithRecordLength(24).WithRecords(30).WithDeleted({1, 2});
  base.Put("FRAG.DBF", fragmented);
  base.Put("FEW.DBF", few);

  const CliResult result = RunCli({"pack", "--yes", base.dir()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out,
            base.Prefix() + "FRAG.DBF: Удалено 12 пустых фрагментов\nУпаковка завершена.\n");
  EXPECT_EQ(result.err, FragmentationSummary(base.dir()) + kReindexReminder);
  EXPECT_EQ(base.Bytes("FRAG.DBF"), PackedBytes(fragmented.Bytes()));
  // Packing renumbers the records, so the old index would point at the wrong ones and has to go.
  EXPECT_FALSE(base.HasIndex("FRAG.DBF"));
  // Not marked by the scan: left alone.
  EXPECT_EQ(base.Bytes("FEW.DBF"), few.Bytes());
  EXPECT_TRUE(base.HasIndex("FEW.DBF"));
  EXPECT_FALSE(FileExists(base.Path("$$$$$$$$.DBF")));

  const CliResult check = RunCli({"check", base.dir()});
  EXPECT_EQ(check.exit_code, 0);
}

TEST(CliRepairTest, NamedTablesAreExactlyTheOnesTaken) {
  Base base;
  // Of three tables two are named, in another case or without the extension. A.DBF is damaged as
  // well but not named, so it must keep both its fault and its index.
  const TableBuilder sound_a = TableBuilder().WithRecordLength(20).WithRecords(6);
  const TableBuilder sound_b = TableBuilder().WithRecordLength(30).WithRecords(8);
  base.Put("A.DBF", TableBuilder(sound_a).WithoutEofMark());
  base.Put("B.DBF", TableBuilder(sound_b).WithCount(9));
  base.Put("c.dbf", TableBuilder().WithRecordLength(10).WithRecords(2));
  const std::string a_before = base.Bytes("A.DBF");
  const std::string p = base.Prefix();

  // Case does not matter, and the .DBF may be left out.
  const CliResult result = RunCli({"repair", "--yes", base.dir(), "b.dbf", "C"});
  EXPECT_EQ(result.exit_code, 0);
  // The log uses the names as they are on disk, not as they were typed. c.dbf is sound and
  // unmarked, yet it gets a line because it was asked for by name.
  EXPECT_EQ(result.out, p + "B.DBF: 1 несуществующих записей\n" + p +
                            "B.DBF: Корректирую заголовок\n" + p +
                            "B.DBF: Удаляю индексный файл (.CDX)\n" + p + "c.dbf: Здоров\n" +
                            "Обработка завершена.\n");
  EXPECT_EQ(base.Bytes("B.DBF"), sound_b.Bytes());
  EXPECT_EQ(base.Bytes("A.DBF"), a_before);
  EXPECT_TRUE(base.HasIndex("A.DBF"));
}

TEST(CliRepairTest, AnUnknownTableNameChangesNothing) {
  Base base;
  base.Put("A.DBF", TableBuilder().WithRecordLength(20).WithRecords(6).WithoutEofMark());
  const auto before = base.Snapshot();

  // The names must be looked up before any work starts: A.DBF exists and has a fault, and --yes
  // would allow its repair, but the one unknown name stops the whole run.
  for (const char* command : {"repair", "pack"}) {
    const CliResult result = RunCli({command, "--yes", base.dir(), "A.DBF", "NOPE.DBF"});
    EXPECT_EQ(result.exit_code, 2) << command;
    EXPECT_EQ(result.out, "") << command;
    EXPECT_NE(result.err.find("NOPE.DBF: такой таблицы нет"), std::string::npos) << result.err;
    EXPECT_EQ(base.Snapshot(), before) << command;
  }
}

// --- backup --------------------------------------------------------------

// A base directory BASE inside a directory of its own, where the copy beside
// it goes; everything goes with the test.
class BackupBase {
 public:
  BackupBase() { std::filesystem::create_directory(FsPath(base)); }
  // Every file and directory under `dir`, by its path below it ("/"), with
  // its bytes ("<dir>" for a directory).
  static std::map<std::string, std::string> Tree(const std::string& dir) {
    // Walks down all levels. Paths are made relative and written with "/", so the tree of a copy
    // elsewhere can be compared with the tree of the base, on either platform. Directories have an
    // entry of their own, so an empty one that was not copied shows up too.
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(dir))) {
      const std::u8string relative =
          std::filesystem::relative(entry.path(), FsPath(dir)).generic_u8string();
      const std::u8string full = entry.path().u8string();
      tree[std::string(relative.begin(), relative.end())] =
          entry.is_directory() ? "<dir>" : ReadFile(std::string(full.begin(), full.end()));
    }
    return tree;
  }
  // The names beside the base, sorted.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(root.path()))) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void Put(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = FsPath(base) / FsPath(relative);
    std::filesystem::create_directories(path.parent_path());
    const std::u8string utf8 = path.u8string();
    sample::WriteFile(std::string(utf8.begin(), utf8.end()), bytes);
  }

  // Must be declared before `base`, whose initialiser uses it: members are initialised in the
  // order of their declaration.
  TempDir root;
  const std::string base = root / "BASE";
};

// The copy's line, the first on stdout, and the copy's path from it.
std::string CopyOf(const CliResult& result) {
  const std::string line = "Копия базы сохранена: ";
  // An empty result tells the caller that stdout does not start with the copy's line. Otherwise
  // the path is what stands between the prefix and the end of that line; both are counted in
  // bytes, so Cyrillic in the path does no harm.
  if (result.out.rfind(line, 0) != 0) return {};
  return result.out.substr(line.size(), result.out.find('\n') - line.size());
}

TEST(CliBackupTest, RepairCopiesTheBaseBesideItBeforeTheFirstChange) {
  BackupBase b;
  // The base holds more than tables: an index and a form in a subdirectory. The copy must carry
  // those too, which is why whole trees are compared and not the tables alone.
  const TableBuilder sound = TableBuilder().WithRecordLength(20).WithRecords(6);
  b.Put("A.DBF", TableBuilder(sound).WithoutEofMark().Bytes());
  b.Put("A.CDX", "index");
  b.Put("OK.DBF", sound.Bytes());
  b.Put("ExtForms/Отчет.ert", "form");
  const auto before = BackupBase::Tree(b.base);

  const CliResult result = RunCli({"repair", "--backup", b.base});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string copy = CopyOf(result);
  ASSERT_FALSE(copy.empty()) << result.out;
  // Beside the base, named by the time it was made.
  const std::string name = copy.substr(copy.find_last_of("/\\") + 1);
  // The copy must lie in the directory that holds BASE, and its name is "BASE.копия-" plus a
  // stamp. The stamp differs from run to run, so its length is checked and not its value: date and
  // time take 17 characters, as in the sample.
  EXPECT_EQ(copy, b.root / name);
  EXPECT_EQ(name.rfind("BASE.копия-", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("BASE.копия-2024-03-09-070503").size()) << name;
  EXPECT_EQ(b.Beside(), (std::vector<std::string>{"BASE", name}));
  EXPECT_EQ(BackupBase::Tree(copy), before);
  // Then the run goes on as with --yes.
  const std::string p = b.base + PathSeparator();
  // No --yes was given and stdin is no terminal, so the finished copy is what stands for the
  // confirmation. OK.DBF needs nothing and has no line.
  EXPECT_EQ(result.out, "Копия базы сохранена: " + copy + "\n" + p +
                            "A.DBF: Добавляю признак конца файла\n" + p +
                            "A.DBF: Удаляю индексный файл (.CDX)\n" + "Обработка завершена.\n");
  EXPECT_EQ(ReadFile(b.base + PathSeparator() + "A.DBF"), sound.Bytes());
}

TEST(CliBackupTest, TheCopyGoesIntoTheFolderNamedAfterTheEqualsSign) {
  BackupBase b;
  b.Put("A.DBF", TableBuilder().WithRecordLength(20).WithRecords(6).WithCount(8).Bytes());
  b.Put("B.DBF", TableBuilder().WithRecordLength(20).WithRecords(6).WithoutEofMark().Bytes());
  const auto before = BackupBase::Tree(b.base);
  TempDir elsewhere;
  const std::string target = elsewhere / "копия";

  // The word after a bare --backup is the base, and the words after that
  // are tables, wherever the option stands.
  const CliResult result = RunCli({"repair", "--backup=" + target, b.base, "b"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(CopyOf(result), target);
  EXPECT_EQ(BackupBase::Tree(target), before);
  EXPECT_EQ(b.Beside(), std::vector<std::string>{"BASE"});
  EXPECT_NE(result.out.find("B.DBF: Добавляю признак конца файла"), std::string::npos);
  EXPECT_EQ(result.out.find("A.DBF"), std::string::npos) << result.out;

  // The bare option at the end of the line leaves the base and the table before it as they are,
  // and the copy goes beside the base: two names there, where the first run left one.
  const CliResult again = RunCli({"repair", b.base, "A.DBF", "--backup"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(b.Beside().size(), 2u);
  EXPECT_NE(again.out.find("A.DBF: Корректирую заголовок"), std::string::npos);
}

TEST(CliBackupTest, NoCopyWhenNothingIsToBeChanged) {
  BackupBase b;
  const TableBuilder sound = TableBuilder().WithRecordLength(20).WithRecords(6);
  b.Put("A.DBF", sound.Bytes());
  // Fragmented below the mark: the scan leaves it to the pack run unmarked.
  b.Put("FEW.DBF", TableBuilder(sound).WithDeleted({1, 2}).Bytes());
  const auto before = BackupBase::Tree(b.base);
  // Both commands find nothing to change: A.DBF is sound, and 2 deleted records are too few for a
  // mark. The copy belongs to the first change, so without one no folder may appear, and the run
  // exits 0.
  for (const char* command : {"repair", "pack"}) {
    const CliResult result = RunCli({command, "--backup", b.base});
    EXPECT_EQ(result.exit_code, 0) << command << result.err;
    EXPECT_EQ(result.out.find("Копия"), std::string::npos) << result.out;
    EXPECT_EQ(b.Beside(), std::vector<std::string>{"BASE"}) << command;
    EXPECT_EQ(BackupBase::Tree(b.base), before) << command;
  }
}

TEST(CliBackupTest, PackCopiesBeforeItPacksEvenASoundTable) {
  BackupBase b;
  const TableBuilder fragmented =
      TableBuilder().WithRecordLength(16).WithRecords(30).WithEveryDeleted(2);
  // FRAG.DBF comes before SC1.DBF and is packed without a question, so the copy cannot wait for
  // the first question: by then FRAG.DBF would have changed. The comparison of the trees below
  // catches that.
  b.Put("FRAG.DBF", fragmented.Bytes());
  b.Put("FRAG.CDX", "index");
  b.Put("SC1.DBF", TableBuilder().WithRecordLength(20).WithRecords(5).WithCount(7).Bytes());
  const auto before = BackupBase::Tree(b.base);

  const CliResult result = RunCli({"pack", "--backup", b.base});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string copy = CopyOf(result);
  ASSERT_FALSE(copy.empty()) << result.out;
  EXPECT_EQ(BackupBase::Tree(copy), before);
  EXPECT_EQ(ReadFile(b.base + PathSeparator() + "FRAG.DBF"), PackedBytes(fragmented.Bytes()));
  // One copy, though the faulty table asked the question later.
  EXPECT_EQ(result.out.find("Копия", 1), std::string::npos) << result.out;
}

TEST(CliBackupTest, AFailedCopyChangesNothingAndExitsTwo) {
  BackupBase b;
  b.Put("A.DBF", TableBuilder().WithRecordLength(20).WithRecords(6).WithoutEofMark().Bytes());
  b.Put("FRAG.DBF",
        TableBuilder().WithRecordLength(16).WithRecords(30).WithEveryDeleted(2).Bytes());
  const std::string taken = b.root / "taken";
  std::filesystem::create_directory(FsPath(taken));
  const std::string inside = b.base + PathSeparator() + "copy";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Two kinds of target are refused: a folder that exists, even an empty one, and one inside the
  // base, where the copy would have to contain itself. The last case adds a separator and a dot to
  // the base, and the message shows the path without them, so the path is brought to its plain
  // form.
  const Case cases[] = {
      {{"repair", "--backup=" + taken, b.base}, "Папка для копии уже существует: " + taken},
      {{"pack", "--backup=" + taken, b.base}, "Папка для копии уже существует: " + taken},
      {{"repair", "--backup=" + inside, b.base},
       "Папка для копии не может лежать внутри базы: " + inside},
      // The base itself, however it is written.
      {{"repair", "--backup=" + b.base + PathSeparator() + ".", b.base},
       "Папка для копии не может лежать внутри базы: " + b.base},
  };
  // Taken from the directory above the base, so a half-made copy beside it would show up as well
  // as a changed table. Each run must leave it as it was, which lets the next case use the same
  // base.
  const auto before = BackupBase::Tree(b.root.path());
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_code, 2) << c.args[0];
    // After the scan's summary.
    EXPECT_TRUE(result.err.ends_with("\n" + c.error + ".\n")) << result.err;
    EXPECT_EQ(result.out.find("Обработка завершена"), std::string::npos) << result.out;
    EXPECT_EQ(BackupBase::Tree(b.root.path()), before) << c.args[0];
  }
}

// --- errors and usage --------------------------------------------------

// A table another program holds is reported as not checked and left alone;
// the others are done, and the exit code says that one was not.
TEST(CliErrorTest, ALockedTableIsReportedAndTheOthersAreDone) {
  Base base;
  base.Put("A.DBF", TableBuilder().WithRecordLength(20).WithRecords(6).WithoutEofMark());
  base.Put("B.DBF", TableBuilder().WithRecordLength(20).WithRecords(6));
  const std::string cannot_open = "Cannot open file " + base.Path("B.DBF");
  {
    // Holds the lock from another process until the end of this block; all five runs have to
    // happen inside it.
    OtherProcess holder(base.Path("B.DBF"), OtherProcess::Hold::kFcntlWriteLock);
    const CliResult check = RunCli({"check", base.dir()});
    // The fault in A.DBF alone would give 1; a table that could not be checked outranks it with 2.
    EXPECT_EQ(check.exit_code, 2);
    EXPECT_NE(check.out.find("A.DBF\tmarked"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("B.DBF\tне проверена: " + cannot_open + "\n"), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("Не удалось проверить файлов: 1"), std::string::npos) << check.out;

    const CliResult json = RunCli({"check", "--json", base.dir()});
    EXPECT_EQ(json.exit_code, 2);
    EXPECT_NE(json.out.find("{\"name\":\"B.DBF\",\"error\":" + cli::JsonString(cannot_open)),
              std::string::npos)
        << json.out;

    const CliResult header = RunCli({"header", base.Path("B.DBF")});
    EXPECT_EQ(header.exit_code, 2);
    EXPECT_EQ(header.err, cannot_open + ".\n");

    const CliResult repair = RunCli({"repair", "--yes", base.dir()});
    // 2 although A.DBF is mended: the exit code speaks for the table that was left out, the log
    // for the one that was done.
    EXPECT_EQ(repair.exit_code, 2) << repair.err;
    EXPECT_NE(repair.out.find(base.Prefix() + "A.DBF: Добавляю признак конца файла"),
              std::string::npos)
        << repair.out;
    // A run names each table it left out unchecked, with the reason.
    EXPECT_NE(repair.err.find("B.DBF\tне проверена: " + cannot_open + "\n"), std::string::npos)
        << repair.err;
    const CliResult pack = RunCli({"pack", "--yes", base.dir()});
    EXPECT_EQ(pack.exit_code, 2) << pack.err;
    EXPECT_NE(pack.err.find("B.DBF\tне проверена: " + cannot_open + "\n"), std::string::npos)
        << pack.err;
  }
  // Read once the holder is gone: Windows lets nobody read a held table.
  EXPECT_EQ(base.Bytes("B.DBF"), TableBuilder().WithRecordLength(20).WithRecords(6).Bytes());
  EXPECT_EQ(base.Bytes("A.DBF"), TableBuilder().WithRecordLength(20).WithRecords(6).Bytes());
}

TEST(CliErrorTest, AMissingDirectoryIsAnErrorNotAnEmptyReport) {
  TempDir dir;
  const std::string missing = dir / "no-such-base";
  for (const char* command : {"check", "repair", "pack"}) {
    const CliResult result = RunCli({command, missing});
    EXPECT_EQ(result.exit_code, 2) << command;
    EXPECT_EQ(result.out, "") << command;
    // The three base commands name the program and the directory; header takes a file, so the same
    // path gives it a different message below. Both exit 2.
    EXPECT_EQ(result.err, "talvik-cli: " + missing + ": каталог не найден\n") << command;
  }
  const CliResult file = RunCli({"header", missing});
  EXPECT_EQ(file.exit_code, 2);
  EXPECT_EQ(file.err, "Cannot open file " + missing + ".\n");
}

TEST(CliUsageTest, BadUsageExits64WithTheUsageOnStderr) {
  // Each case must fail before a directory is looked at, since a missing "a" would give 2. There
  // is no command or an unknown one, too few or too many arguments, an empty directory name, and
  // options that are unknown or belong to another command, such as --yes with check, --json with
  // repair or --backup with header. "--backup=" names no folder and is refused as well.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"check"},
      {"check", "a", "b"},
      {"check", "--yes", "a"},
      {"check", "--bogus", "a"},
      {"repair"},
      {"repair", "--json", "a"},
      {"pack", "-y", "a"},
      {"header"},
      {"header", "a", "b"},
      {"bases", "a"},
      {"check", ""},
      {"--verbose"},
      {"check", "--backup", "a"},
      {"header", "--backup=b", "a"},
      {"repair", "--backup=", "a"},
  };
  for (const auto& args : cases) {
    const CliResult result = RunCli(args);
    const std::string shown =
        args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(result.exit_code, 64) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(result.err.rfind("talvik-cli: ", 0), 0u) << shown << ": " << result.err;
    EXPECT_NE(result.err.find("Использование:"), std::string::npos) << shown;
  }
}

TEST(CliUsageTest, HelpGoesToStdoutAndVersionNamesTheProgram) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"check", "--help"}}) {
    // "check --help" has no directory, which alone would be bad usage; the request for help wins.
    const CliResult help = RunCli(args);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Использование:\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("talvik-cli repair [--yes] КАТАЛОГ [ТАБЛИЦА...]"), std::string::npos);
    EXPECT_NE(help.out.find("talvik-cli repair|pack --backup[=КОПИЯ] КАТАЛОГ"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "talvik-cli " TALVIK_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// --- header --------------------------------------------------------------

TEST(CliHeaderTest, ShowsTheSevenFieldsAndWhetherTheLengthAgrees) {
  Base base;
  // Several settings come back in another form: 0x83 as 131, the date 99, 3, 5 as 5-3-1999, and
  // every third of 12 records as 4 deleted ones.
  const TableBuilder sound = TableBuilder()
                                 .WithRecordLength(20)
                                 .WithRecords(12)
                                 .WithEveryDeleted(3)
                                 .WithDate(99, 3, 5)
                                 .WithVersion(0x83);
  base.Put("SOUND.DBF", sound);
  const std::string length = Number(static_cast<int64_t>(sound.Bytes().size()));
  const std::string header_length = Number(sound.header_length());

  const CliResult good = RunCli({"header", base.Path("SOUND.DBF")});
  EXPECT_EQ(good.exit_code, 0);
  EXPECT_EQ(good.out, base.Path("SOUND.DBF") +
                          "\n"
                          "Версия DBF-файла:           131\n"
                          "Дата последней модификации: 5-3-1999\n"
                          "Размер заголовка:           " +
                          header_length +
                          "\n"
                          "Число записей:              12\n"
                          "Размер записи:              20\n"
                          "Длина файла:                " +
                          length +
                          "\n"
                          "Удаленных записей:          4\n"
                          "Длина файла согласуется с заголовком\n");
  EXPECT_EQ(good.err, "");

  // Three bytes too many. The header is as before, so the expected length is still that of the
  // sound table, while the deleted records are not counted in a file whose length does not fit.
  base.Put("BAD.DBF", TableBuilder(sound).WithTail("xyz"));
  const CliResult bad = RunCli({"header", base.Path("BAD.DBF")});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.out.find("Длина файла:                " + Number(sound.Bytes().size() + 3) +
                         "\n"
                         "Удаленных записей:          не подсчитано\n"
                         "Длина файла не согласуется с заголовком: ожидается " +
                         length + "\n"),
            std::string::npos)
      << bad.out;
}

// A header that cannot be trusted gives no expected length: its reason
// instead. Descriptors that disagree with a sound header are a remark.
TEST(CliHeaderTest, UntrustedHeaderIsExplainedNotMeasured) {
  Base base;
  // A count of -3 allows no length to be worked out, so the report gives null and a reason.
  base.Put("NEG.DBF", TableBuilder().WithRecordLength(10).WithRecords(3).WithCount(-3));
  // The header says 20 records of 19 bytes where 19 records of 20 bytes are stored. Both make 380,
  // so the length agrees and the header holds, while the field descriptions still add up to 20.
  base.Put(
      "EXPORT.DBF",
      TableBuilder().WithRecordLength(20).WithRecords(19).WithRecordLengthField(19).WithCount(20));

  const CliResult check = RunCli({"check", base.dir()});
  EXPECT_EQ(check.exit_code, 1);
  // Cut at the empty line that opens the summary, so the table lines alone are compared. The
  // disagreeing descriptions are not mentioned here and leave EXPORT.DBF unmarked; the JSON report
  // and the header command do show them.
  EXPECT_EQ(check.out.substr(0, check.out.find("\n\n")),
            "EXPORT.DBF\tunmarked\tудалено 0\n"
            "NEG.DBF\tmarked\tудалено 0\tзаголовок поврежден: число записей отрицательно");

  const CliResult json = RunCli({"check", "--json", base.dir()});
  EXPECT_NE(json.out.find("\"expectedLength\":null,\"recordCount\":-3"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"problem\":\"negativeRecordCount\""), std::string::npos);
  EXPECT_NE(json.out.find("\"problem\":null,\"endMark\":true,\"descriptorsDisagree\":true"),
            std::string::npos);

  const CliResult negative = RunCli({"header", base.Path("NEG.DBF")});
  EXPECT_EQ(negative.exit_code, 1);
  EXPECT_TRUE(
      negative.out.ends_with("Заголовок поврежден: число записей отрицательно\n"
                             "Длина файла не согласуется с заголовком\n"))
      << negative.out;

  const CliResult remark = RunCli({"header", base.Path("EXPORT.DBF")});
  EXPECT_EQ(remark.exit_code, 0);
  EXPECT_TRUE(
      remark.out.ends_with("Замечание: описания полей не сходятся с размером записи\n"
                           "Длина файла согласуется с заголовком\n"))
      << remark.out;
}

#ifndef _WIN32
// A name may hold a line feed or bytes that are not UTF-8 (a base from
// another code page): every output line stays one line, and the JSON gives
// the bytes to name the table again.
TEST(CliCheckTest, NamesWithControlCharactersOrForeignBytes) {
  Base base;
  const TableBuilder no_mark = TableBuilder().WithRecordLength(10).WithRecords(2).WithoutEofMark();
  base.Put("A\nB.DBF", no_mark, false);
  base.Put("\xC1\xD5\xC8.DBF", no_mark, false);  // "БУХ" in code page 1251

  const CliResult check = RunCli({"check", base.dir()});
  EXPECT_EQ(check.out.substr(0, check.out.find("\t")), "A\\nB.DBF");
  const CliResult json = RunCli({"check", "--json", base.dir()});
  // Each pair of digits is a byte of the name: c1d5c8 for the three foreign bytes, 0a in the next
  // check for the line feed, and 2e444246 for ".DBF" in both.
  EXPECT_NE(json.out.find("\"nameHex\":\"c1d5c82e444246\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"nameHex\":\"410a422e444246\""), std::string::npos);

  const CliResult repair = RunCli({"repair", "--yes", base.dir(), "\xC1\xD5\xC8", "A\nB"});
  EXPECT_EQ(repair.exit_code, 0) << repair.err;
  // The line feed is escaped in the log, while the foreign bytes pass as they are. The line about
  // the index is written even though these tables were put without one.
  EXPECT_EQ(repair.out, base.Prefix() + "A\\nB.DBF: Добавляю признак конца файла\n" +
                            base.Prefix() + "A\\nB.DBF: Удаляю индексный файл (.CDX)\n" +
                            base.Prefix() + "\xC1\xD5\xC8.DBF: Добавляю признак конца файла\n" +
                            base.Prefix() + "\xC1\xD5\xC8.DBF: Удаляю индексный файл (.CDX)\n" +
                            "Обработка завершена.\n");
  EXPECT_EQ(base.Bytes("A\nB.DBF"), TableBuilder().WithRecordLength(10).WithRecords(2).Bytes());
}
#endif

#ifndef _WIN32
// Output that cannot be written is an error, whatever the work found. A
// program started without stdout does nothing at all: nothing of what it
// would do could be reported, and no table may take stdout's place.
TEST(CliOutputTest, AFailedWriteOnStdoutExitsTwoWithTheReason) {
  struct Case {
    BrokenStdout broken;
    std::string reason;
    bool works;  // whether the repair still goes on
  };
  // POSIX gives a newly opened file the lowest free descriptor, so with 1 closed a table could get
  // it and receive the program's output. With /dev/full descriptor 1 is taken and the work can go
  // on.
  const Case cases[] = {
      {BrokenStdout::kFull, "No space left on device", true},
      {BrokenStdout::kClosed, "Bad file descriptor", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string message = "talvik-cli: ошибка записи на stdout: " + c.reason + "\n";
    DamagedBase damaged;
    const Base& base = damaged.base;
    const auto before = base.Snapshot();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", base.dir()}, {"check", "--json", base.dir()}, {"--version"}}) {
      const CliResult result = RunCli(args, c.broken);
      // A result of 0 or 1 must not hide the lost output, not even for --version, which needs no
      // table.
      EXPECT_EQ(result.exit_code, 2) << args[0];
      EXPECT_TRUE(result.err.ends_with(message)) << result.err;
    }
    const CliResult repair = RunCli({"repair", "--yes", base.dir()}, c.broken);
    EXPECT_EQ(repair.exit_code, 2);
    EXPECT_TRUE(repair.err.ends_with(message)) << repair.err;
    if (c.works) {
      EXPECT_EQ(base.Bytes("SC162.DBF"), damaged.sound_162.Bytes());
      EXPECT_EQ(base.Bytes("SC319.DBF"), damaged.sound_319.Bytes());
    } else {
      EXPECT_EQ(base.Snapshot(), before);
    }
  }
}
#endif

// --- bases ---------------------------------------------------------------

#ifndef _WIN32
// The bases of the user's Wine prefix: title TAB directory, in registry order,
// each one line; a value that is not text is a warning on stderr and the
// listing goes on.
TEST(CliBasesTest, ListsTheRegisteredBasesOfTheWinePrefix) {
  // C:\1C\Removed is registered below but has no directory here, so it is left out of the list
  // without a warning. Zeta has a directory but a number where its title should be, which gives
  // the warning.
  FakeWinePrefix prefix;
  const std::string salary = prefix.MakeDirectory("1C/Salary");
  const std::string trade = prefix.MakeDirectory("1C/Trade");
  const std::string shop = prefix.MakeDirectory("1C/Shop");
  prefix.MakeDirectory("1C/Zeta");
  // Trade is registered under both keys and must be listed once, with the title from the first.
  // The titles hold a line feed, an escape character and a tab, which printed raw would break the
  // line or blur the TAB between title and directory.
  prefix.WriteUserReg(UserReg()
                          .Key(R"(Software\1C\1Cv7\Titles)")
                          .String(R"(C:\1C\Removed)", "Старая")
                          .String(R"(C:\1C\Salary)", "Зар\nплата\x1B[2J")
                          .String(R"(C:\1C\Trade)", "Торговля\tопт")
                          .Line(R"("C:\\1C\\Zeta"=dword:00000001)")
                          .Key(R"(Software\1C\1Cv7\7.7\Titles)")
                          .String(R"(C:\1C\Shop)", "Магазин")
                          .String(R"(C:\1C\Trade)", "Торговля 7.7")
                          .text());
  ::setenv("WINEPREFIX", prefix.path().c_str(), 1);
  // The child inherits the environment, so WINEPREFIX has to be set before this call; it is
  // removed right after so that later tests do not see it.
  const CliResult result = RunCli({"bases"});
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(result.out, "Зар\\nплата\\x1B[2J\t" + salary + "\nТорговля\\tопт\t" + trade +
                            "\nМагазин\t" + shop + "\n");
  // "'" sorts before ".".
  EXPECT_EQ(result.err, "talvik-cli: Invalid data type for 'C:\\1C\\Zeta'\n");
  EXPECT_EQ(result.exit_code, 0);
}

TEST(CliBasesTest, NoWinePrefixListsNothing) {
  // The directory named in WINEPREFIX does not exist. Having no prefix is an ordinary state with
  // no bases, not an error, so nothing is printed on either stream.
  TempDir empty;
  ::setenv("WINEPREFIX", (empty / "none").c_str(), 1);
  const CliResult result = RunCli({"bases"});
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}
#endif

// --- at a terminal -------------------------------------------------------

TEST(CliTerminalTest, TheBackupQuestionIsAskedAndAnswered) {
  // Each answer gets a fresh base, as the accepted one changes it. The program has a terminal on
  // all three streams, so log, summary and question arrive in one text.
  for (const bool yes : {false, true}) {
    DamagedBase damaged;
    const Base& base = damaged.base;
    const auto before = base.Snapshot();

    TerminalCli cli({"repair", base.dir()});
    if (!cli.started()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    const std::string question = "Продолжить? [y/N] ";
    ASSERT_TRUE(cli.WaitFor(question)) << cli.output();
    EXPECT_NE(cli.output().find("Требуется подтверждение"), std::string::npos);
    EXPECT_NE(cli.output().find("Внимание!"), std::string::npos);
    EXPECT_NE(cli.output().find("Каталог базы данных: " + base.Prefix()), std::string::npos);
    int code;
    if (yes) {
      // The Russian letter counts as yes too, though the prompt shows y.
      cli.Type("д\n");
      code = cli.Finish();
      EXPECT_EQ(code, 0) << cli.output();
      EXPECT_EQ(base.Bytes("SC319.DBF"), damaged.sound_319.Bytes());
      // Asked once: an accepted answer holds for the rest of the run.
      EXPECT_EQ(cli.output().find(question, cli.output().find(question) + 1), std::string::npos);
    } else {
      // The first "no" ends the run, as the question says: asked once, and
      // every faulty table is listed as left as it was.
      ASSERT_TRUE(cli.WaitFor(question, 1)) << cli.output();
      cli.Type("n\n");
      code = cli.Finish();
      EXPECT_EQ(code, 1) << cli.output();
      EXPECT_EQ(base.Snapshot(), before);
      EXPECT_EQ(cli.output().find(question, cli.output().find(question) + 1), std::string::npos);
      EXPECT_NE(cli.output().find("Таблица оставлена без изменений"), std::string::npos)
          << cli.output();
    }
    // The scan showed its progress on the terminal.
    EXPECT_NE(cli.output().find("\rТаблица 1 из 5: FRAG.DBF"), std::string::npos) << cli.output();
  }
}

TEST(CliTerminalTest, WithBackupTheCopyAnswersTheQuestion) {
  BackupBase b;
  b.Put("A.DBF", TableBuilder().WithRecordLength(20).WithRecords(6).WithoutEofMark().Bytes());
  TerminalCli cli({"repair", "--backup", b.base});
  if (!cli.started()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  // Nothing is typed. If the program did ask, it would wait until Finish gave up after 60 seconds
  // and killed it, and the code would be 137, not 0.
  EXPECT_EQ(cli.Finish(), 0) << cli.output();
  EXPECT_EQ(cli.output().find("Продолжить?"), std::string::npos) << cli.output();
  // The copy's progress, then its line.
  const size_t progress = cli.output().find("\rКопия базы");
  EXPECT_NE(progress, std::string::npos) << cli.output();
  EXPECT_LT(progress, cli.output().find("Копия базы сохранена: " + b.root / "BASE.копия-"));
  EXPECT_EQ(b.Beside().size(), 2u);
}

// Ctrl+C (130) or SIGTERM (143): the exit code names the signal.
TEST(CliTerminalTest, AnInterruptAtTheQuestionStopsWithNothingChanged) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    DamagedBase damaged;
    const auto before = damaged.base.Snapshot();
    TerminalCli cli({"repair", damaged.base.dir()});
    if (!cli.started()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    // The signal must arrive while the program waits for an answer, not during the scan, so the
    // question is awaited first.
    ASSERT_TRUE(cli.WaitFor("Продолжить? [y/N] ")) << cli.output();
    cli.Signal(signal_number);
    // Finish gives 128 plus the number both for a program that exits with that code and for one
    // the signal killed. The message looked for next tells them apart, as a program killed
    // outright could not print it.
    EXPECT_EQ(cli.Finish(), 128 + signal_number) << cli.output();
    EXPECT_NE(cli.output().find("Прервано."), std::string::npos) << cli.output();
    EXPECT_EQ(damaged.base.Snapshot(), before);
  }
}

// --- the data dictionary and the deep check ----------------------------

const std::vector<sample::FieldDef> kDictionaryFields = {
    {"ID", 'C', 9, 0}, {"SUM", 'N', 15, 2}, {"DATE", 'D', 8, 0}, {"DESCR", 'C', 40, 0}};

// A dictionary that is there but cannot be read compares nothing: check
// says so and exits 1, so that a script learns it.
TEST(CliDictionaryTest, ADictionaryThatCannotBeReadIsReported) {
  Base base;
  base.Put("SC1.DBF", TableBuilder().WithFields(kDictionaryFields).WithRecords(3));
  // A directory under the dictionary's name is there but cannot be read as a file. The table
  // itself is sound, so the exit code of 1 comes from the dictionary alone.
  std::filesystem::create_directory(FsPath(base.Path("1Cv7.DD")));
  const CliResult check = RunCli({"check", base.dir()});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_NE(check.out.find("Словарь базы 1Cv7.DD не прочитан:\nструктура таблиц не сверялась"),
            std::string::npos)
      << check.out;
}

#ifndef _WIN32
// The dictionary under its own name is read when another spelling stands
// beside it (only where names keep their case), which is named; lines may
// end with CR alone.
TEST(CliDictionaryTest, TheExactNameIsReadAndCrLinesAreLines) {
  Base base;
  std::string cr_only =
      sample::DictionaryBuilder().WithTable("SC1", "Справочник Один", kDictionaryFields).Bytes();
  std::erase(cr_only, '\n');
  sample::WriteFile(base.Path("1Cv7.DD"), cr_only);
  // Describes no table, so the "match" below can come from the other file alone.
  sample::WriteFile(base.Path("1cv7.dd"), "T=garbage\r\n");
  base.Put("SC1.DBF", TableBuilder().WithFields(kDictionaryFields).WithRecords(3));
  const CliResult json = RunCli({"check", "--json", base.dir()});
  EXPECT_EQ(json.exit_code, 0) << json.out;
  EXPECT_NE(json.out.find("\"dictionary\":\"match\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("в каталоге есть и 1cv7.dd, читается 1Cv7.DD"), std::string::npos)
      << json.out;
}
#endif

TEST(CliDictionaryTest, AMismatchIsReportedAndNeverRepaired) {
  Base base;
  std::vector<sample::FieldDef> other = kDictionaryFields;
  // Swaps ID and DESCR: the same four fields in another order, so the record length stays 73 and
  // the length of the file agrees. The order alone is wrong.
  std::swap(other[0], other[3]);
  // SC3 is not in the dictionary, and a table it does not describe is no mismatch. The unknown
  // line gives a warning, and the rest of the dictionary still counts.
  sample::WriteFile(base.Path("1Cv7.DD"),
                    sample::DictionaryBuilder()
                        .WithTable("SC1", "Справочник Один", kDictionaryFields)
                        .WithTable("SC2", "Справочник Два", kDictionaryFields)
                        .WithLine("X=?")
                        .Bytes());
  base.Put("SC1.DBF", TableBuilder().WithFields(kDictionaryFields).WithRecords(3));
  base.Put("SC2.DBF", TableBuilder().WithFields(other).WithRecords(3));
  base.Put("SC3.DBF", TableBuilder().WithFields(other).WithRecords(3));
  const std::string warning = base.Prefix() + "1Cv7.DD: строка 23: строка не распознана, пропущена";

  const CliResult text = RunCli({"check", base.dir()});
  EXPECT_EQ(text.exit_code, 1);
  // A mismatch leaves the table unmarked, but it adds its reason to the line and raises the exit
  // code to 1.
  EXPECT_EQ(text.out, warning + "\nSC1.DBF\tunmarked\tудалено 0\n" +
                          "SC2.DBF\tunmarked\tудалено 0\tструктура таблицы не совпадает со "
                          "словарем базы: другой порядок полей\n" +
                          "SC3.DBF\tunmarked\tудалено 0\n\n" +
                          "Обнаружены таблицы, не совпадающие со словарем базы\n");
  EXPECT_EQ(text.err, "");

  // The JSON report alone on stdout; the log's lines on stderr.
  const CliResult json = RunCli({"check", "--json", base.dir()});
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.err, warning + "\n");
  for (const char* part :
       {"\"name\":\"SC1.DBF\"", "\"dictionary\":\"match\"", "\"name\":\"SC2.DBF\"",
        "\"dictionary\":\"mismatch: другой порядок полей\"", "\"name\":\"SC3.DBF\"",
        "\"dictionary\":\"absent\"", "\"dictionaryFound\":true",
        "\"dictionaryWarnings\":[\"строка 23: строка не распознана, пропущена\"]"}) {
    EXPECT_NE(json.out.find(part), std::string::npos) << part;
  }

  const auto before = base.Snapshot();
  const CliResult repair = RunCli({"repair", "--yes", base.dir()});
  // The mismatch stays, yet repair ends with 0 and the files are unchanged, the dictionary and the
  // indexes included.
  EXPECT_EQ(repair.exit_code, 0);
  EXPECT_EQ(base.Snapshot(), before);
}

TEST(CliDeepTest, AZeroFilledBlockIsFoundAtItsRecordsAndNothingChanges) {
  Base base;
  // A record takes 1 byte for the flag and 9 + 15 + 8 + 40 for the fields, 73 in all, so 2000 of
  // them reach far beyond the block that is wiped. That block is the ninth of 4096 bytes and
  // starts at 32768. It is replaced by as many zeros, so the file keeps its length and the quick
  // check has nothing to find.
  std::string table = TableBuilder().WithFields(kDictionaryFields).WithRecords(2000).Bytes();
  table.replace(8 * 4096, 4096, std::string(4096, '\0'));
  sample::WriteFile(base.Path("SC1.DBF"), table);

  const CliResult quick = RunCli({"check", base.dir()});
  EXPECT_EQ(quick.exit_code, 0);
  EXPECT_EQ(quick.out, "SC1.DBF\tunmarked\tудалено 0\n");

  const CliResult deep = RunCli({"check", "--deep", base.dir()});
  EXPECT_EQ(deep.exit_code, 1);
  // 4096 zeros cover 56 records of 73 bytes and a piece more, and here they touch 57, from 447 to
  // 503. A zero byte is neither a valid flag nor part of a number or a date, hence the list of
  // kinds. The details come first, then the table's line, then the summary.
  EXPECT_EQ(deep.out, base.Path("SC1.DBF") +
                          ": записи 447-503, байты 32768-36863, по границам блоков 4 КБ (похоже "
                          "на потерянный блок диска): флаг записи, байт 00 или 1A, число, дата\n"
                          "SC1.DBF\tmarked\tудалено 0\tповреждены записи: 57 (1 место)\n\n"
                          "Обнаружены поврежденные записи: подробности в журнале\n");

  const CliResult json = RunCli({"check", "--json", "--deep", base.dir()});
  EXPECT_EQ(json.exit_code, 1);
  // endByte is one past the damage, 36864, where the text names the last damaged byte, 36863.
  EXPECT_NE(json.out.find("\"records\":{\"damagedRecords\":57,\"ranges\":[{\"firstRecord\":447,"
                          "\"lastRecord\":503,\"firstByte\":32768,\"endByte\":36864,"
                          "\"onBlockBoundaries\":true,\"kinds\":[\"flag\",\"foreignByte\","
                          "\"number\",\"date\"]}],\"rangesLeftOut\":0,\"fieldsChecked\":true}"),
            std::string::npos)
      << json.out;
  EXPECT_EQ(base.Bytes("SC1.DBF"), table);
}

}  // namespace
}  // namespace talvik::testing
