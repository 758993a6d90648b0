// Repairing a table in place: what each kind of damage becomes, the backup
// question, the index file, and the tables that must be left alone.

#include <functional>
#include <optional>

#include "engine/file_io.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/other_process.h"

namespace talvik {
namespace {

using sample::TableBuilder;
using testing::Dressed;
using testing::FileExists;
using testing::Lines;
using testing::MessageOf;
using testing::OtherProcess;
using testing::SameBytes;

const std::string kCorrectLine = ": Корректирую заголовок";
const std::string kMarkLine = ": Добавляю признак конца файла";
const std::string kIndexLine = ": Удаляю индексный файл (.CDX)";

class RepairTest : public testing::TableTest {};

struct DamageCase {
  const char* name;
  TableBuilder damaged;
  std::vector<std::string> endings;  // the log lines after the path, in order
  TableBuilder repaired;
};

TEST_F(RepairTest, EveryKindOfDamageEndsConsistent) {
  const TableBuilder four = Dressed(10).WithRecords(4);
  const DamageCase cases[] = {
      // r = 1: the byte after the last whole record is taken for the mark.
      {"count one too high, r = 1",
       TableBuilder(four).WithCount(5),
       {": 1 несуществующих записей", kCorrectLine, kIndexLine},
       four},
      {"three records more than counted, r = 1",
       Dressed(10).WithRecords(7).WithCount(4),
       {": База содержит на 3 записей больше", kCorrectLine, kIndexLine},
       Dressed(10).WithRecords(7)},
      // A last byte that is not the mark is a stray byte: the mark replaces it.
      {"r = 1, last byte not the mark",
       TableBuilder(four).WithCount(5).WithLastByte('Q'),
       {": 1 несуществующих записей", kCorrectLine, kMarkLine, kIndexLine},
       four},
      {"right length, last byte not the mark",
       TableBuilder(four).WithLastByte('Q'),
       {kMarkLine, kIndexLine},
       four},
      // r = 0: the mark is appended.
      {"mark missing, r = 0", TableBuilder(four).WithoutEofMark(), {kMarkLine, kIndexLine}, four},
      {"count too high and mark missing",
       TableBuilder(four).WithCount(6).WithoutEofMark(),
       {": 2 несуществующих записей", kCorrectLine, kMarkLine, kIndexLine},
       four},
      {"header alone",
       Dressed(10).WithCount(3).WithoutEofMark(),
       {": 3 несуществующих записей", kCorrectLine, kMarkLine, kIndexLine},
       Dressed(10)},
      // r >= 2: cut after the last whole record, which the new mark follows.
      {"5 bytes after the mark, r = 6",
       TableBuilder(four).WithTail("12345"),
       {": Уменьшаю размер файла на 5 байт", kIndexLine},
       four},
      {"incomplete last record and count too low, r = 3",
       Dressed(10).WithRecords(6).WithCount(5).WithoutEofMark().WithTail("abc"),
       {": База содержит на 1 записей больше", kCorrectLine, ": Уменьшаю размер файла на 2 байт",
        kIndexLine},
       Dressed(10).WithRecords(6)},
      // Past the count the mark and the junk after it are no record.
      {"record length 1, stray byte",
       Dressed(1).WithRecords(3).WithTail("!"),
       {": Уменьшаю размер файла на 1 байт", kIndexLine},
       Dressed(1).WithRecords(3)},
      {"mark and a record's worth of junk",
       TableBuilder(four).WithTail("0123456789"),
       {": Уменьшаю размер файла на 10 байт", kIndexLine},
       four},
      {"mark and nine bytes of junk",
       TableBuilder(four).WithTail("012345678"),
       {": Уменьшаю размер файла на 9 байт", kIndexLine},
       four},
      {"zero-filled tail after a crash, records past the count",
       Dressed(10).WithRecords(6).WithCount(4).WithoutEofMark().WithTail(std::string(25, '\0')),
       {": База содержит на 2 записей больше", kCorrectLine, ": Уменьшаю размер файла на 24 байт",
        kIndexLine},
       Dressed(10).WithRecords(6)},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();
    EmptyDirectory();
    const std::string path = Put("T.DBF", c.damaged);
    PutBytes("T.CDX", "index");
    const std::string before = c.damaged.Bytes();

    EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);

    EXPECT_EQ(Log(), Lines(path, c.endings));
    const std::string after = sample::ReadFile(path);
    EXPECT_TRUE(SameBytes(after, c.repaired.Bytes()));
    EXPECT_EQ(CheckHeader(path).FileLength, static_cast<int64_t>(after.size()));
    const size_t header_length = static_cast<size_t>(c.damaged.header_length());
    EXPECT_EQ(after.substr(0, 4), before.substr(0, 4)) << "version and date";
    EXPECT_EQ(after.substr(8, header_length - 8), before.substr(8, header_length - 8))
        << "lengths, reserved bytes and field descriptors";
    EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
    EXPECT_TRUE(Ws().ReindexNeeded);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(CheckHeader(path).Consistent());
  }
}

TEST_F(RepairTest, ConsistentTableIsOnlyReported) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(4));
  PutBytes("T.CDX", "index");
  const std::string before = sample::ReadFile(path);

  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kHealthy);

  EXPECT_EQ(Log(), Lines(path, {": Здоров"}));
  EXPECT_EQ(questions(), 0);
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_TRUE(FileExists(PathOf("T.CDX")));
  EXPECT_FALSE(Ws().ReindexNeeded);
}

TEST_F(RepairTest, DeclinedQuestionChangesNothingAndIsAskedAgain) {
  Answer(ConfirmAnswer::kCancel);
  const std::string a = Put("A.DBF", Dressed(10).WithRecords(4).WithCount(5));
  const std::string b = Put("B.DBF", Dressed(10).WithRecords(4).WithTail("xy"));
  PutBytes("A.CDX", "index");
  const std::string before = sample::ReadFile(a);

  EXPECT_EQ(RepairFile(Ws(), a), RepairOutcome::kDeclined);
  EXPECT_EQ(sample::ReadFile(a), before);
  EXPECT_TRUE(FileExists(PathOf("A.CDX")));
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(Ws().ReindexNeeded);

  EXPECT_EQ(RepairFile(Ws(), b), RepairOutcome::kDeclined);
  EXPECT_EQ(questions(), 2);

  // Nobody to answer counts as cancel.
  Ws().SetConfirmHandler(nullptr);
  EXPECT_EQ(RepairFile(Ws(), a), RepairOutcome::kDeclined);
  EXPECT_EQ(sample::ReadFile(a), before);
}

// Whoever runs the engine decides when the question is asked: on its own it
// asks before each change; a consent given is asked instead, and a consent
// that fails ends the repair as the question's failure.
TEST_F(RepairTest, AsksItsConsentBeforeEachChange) {
  const std::string a = Put("A.DBF", Dressed(10).WithRecords(4).WithCount(5));
  const std::string b = Put("B.DBF", Dressed(10).WithRecords(4).WithTail("xy"));
  const std::string c = Put("C.DBF", Dressed(10).WithRecords(4).WithCount(6));
  EXPECT_EQ(RepairFile(Ws(), a), RepairOutcome::kRepaired);
  EXPECT_EQ(RepairFile(Ws(), b), RepairOutcome::kRepaired);
  EXPECT_EQ(questions(), 2);

  int consents = 0;
  const std::string before = sample::ReadFile(c);
  EXPECT_EQ(RepairFile(Ws(), c, nullptr, [&] { return ++consents > 1; }), RepairOutcome::kDeclined);
  EXPECT_EQ(sample::ReadFile(c), before);
  try {
    RepairFile(Ws(), c, nullptr, []() -> bool { throw Error("copy failed"); });
    ADD_FAILURE() << "a failed consent let the repair go on";
  } catch (const ConfirmationFailed& failed) {
    EXPECT_EQ(std::string(failed.what()), "copy failed");
    EXPECT_EQ(failed.kind(), ErrorKind::kConfirmationFailed);
  }
  EXPECT_EQ(sample::ReadFile(c), before);
  EXPECT_EQ(RepairFile(Ws(), c, nullptr, [&] { return ++consents > 1; }), RepairOutcome::kRepaired);
  EXPECT_EQ(questions(), 2);
}

TEST_F(RepairTest, IndexFileIsFoundWhateverItsLetterCase) {
  struct Case {
    const char* table;
    const char* index;  // nullptr: the table has none
  };
  const Case cases[] = {
      {"T.DBF", "T.CDX"}, {"T.DBF", "t.cdx"},       {"SC12.DBF", "sc12.Cdx"},
      {"t.dbf", "T.CDX"}, {"СЧЕТ.DBF", "счет.cdx"}, {"T.DBF", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + std::string(" with ") + (c.index ? c.index : "no index"));
    ResetState();
    EmptyDirectory();
    const std::string path = Put(c.table, Dressed(10).WithRecords(2).WithoutEofMark());
    if (c.index != nullptr) PutBytes(c.index, "index");
    PutBytes("OTHER.CDX", "another table's index");

    EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);

    EXPECT_EQ(Names(), (std::vector<std::string>{"OTHER.CDX", c.table}));
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), path + kIndexLine);
    EXPECT_TRUE(Ws().ReindexNeeded);
  }
}

TEST_F(RepairTest, EveryCaseVariantOfTheIndexIsDeleted) {
#ifdef _WIN32
  GTEST_SKIP() << "names that differ in case alone are one name here";
#endif
  // A base copied between systems: both variants are stale after the repair;
  // a directory of that name is none of the engine's business.
  const std::string path = Put("B.DBF", Dressed(10).WithRecords(2).WithoutEofMark());
  PutBytes("B.cdx", "index");
  PutBytes("b.CDX", "index");
  std::filesystem::create_directory(testing::FsPath(PathOf("b.Cdx")));

  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);

  EXPECT_EQ(Names(), (std::vector<std::string>{"B.DBF", "b.Cdx"}));
}

TEST_F(RepairTest, TableNamedLikeItsIndexIsNotDeleted) {
  const std::string path = Put("ODD.CDX", Dressed(10).WithRecords(2).WithoutEofMark());
  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);
  EXPECT_EQ(Names(), std::vector<std::string>{"ODD.CDX"});
  EXPECT_TRUE(CheckHeader(path).Consistent());
}

// Repair and pack alike: nothing asked, nothing changed, one line.
// A count too low with one damaged slot past it: every slot up to the last
// one that looks like a record is a record, the damaged one included. A
// repair or a pack cuts none of them.
TEST_F(RepairTest, ADamagedSlotPastTheCountCutsNoRecord) {
  const TableBuilder table =
      TableBuilder().WithFields({{"CODE", 'C', 9, 0}, {"NAME", 'C', 20, 0}}).WithRecords(300);
  const size_t header = 97;
  const size_t record = 30;
  std::string zero_block = TableBuilder(table).WithCount(50).Bytes();
  std::fill(zero_block.begin() + 4096, zero_block.begin() + 8192, '\0');
  const std::pair<const char*, std::string> cases[] = {
      {"flag 0x00", TableBuilder(table).WithCount(50).WithFlag(100, 0x00).Bytes()},
      {"flag 0x1A", TableBuilder(table).WithCount(50).WithFlag(100, 0x1A).Bytes()},
      {"flag A", TableBuilder(table).WithCount(50).WithFlag(100, 'A').Bytes()},
      {"a zero-filled disk block", zero_block},
  };
  for (const bool pack : {false, true}) {
    for (const auto& [name, bytes] : cases) {
      SCOPED_TRACE(std::string(pack ? "pack, " : "repair, ") + name);
      ResetState();
      EmptyDirectory();
      const std::string path = PutBytes("T.DBF", bytes);
      if (pack) {
        EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kNothingToRemove);
      } else {
        EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);
      }
      EXPECT_EQ(Log().at(0), path + ": База содержит на 250 записей больше");
      const std::string after = sample::ReadFile(path);
      ASSERT_EQ(after.size(), header + 300 * record + 1);
      EXPECT_EQ(after.substr(header, 300 * record), bytes.substr(header, 300 * record));
      EXPECT_EQ(CheckHeader(path).Header.RecordCount, 300);
      EXPECT_TRUE(CheckHeader(path).Consistent());
    }
  }
}

// Past the count, a slot whose typed fields are not well formed is no
// record; the records before it are.
TEST_F(RepairTest, PastTheCountTypedFieldsTellRecordsFromStrayBytes) {
  const TableBuilder table = TableBuilder()
                                 .WithFields({{"CODE", 'C', 4, 0}, {"SUM", 'N', 6, 2}})
                                 .WithRecords(6)
                                 .WithValues()
                                 .WithCount(4)
                                 .WithoutEofMark();
  // A slot's worth of bytes with a record's flag but a sum of letters.
  const std::string path = PutBytes("T.DBF", table.Bytes() + " ABCDsum!!!" + " stray");
  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);
  EXPECT_EQ(Log(), Lines(path, {": База содержит на 2 записей больше", kCorrectLine,
                                ": Уменьшаю размер файла на 16 байт", kIndexLine}));
  EXPECT_EQ(sample::ReadFile(path), TableBuilder(table).WithCount(6).Bytes() + "\x1A");
}

TEST_F(RepairTest, UntrustedHeaderIsLeftAloneByRepairAndPack) {
  // Each gives the reason it refused, as its line gives it after the path.
  const std::pair<const char*, std::function<std::string(const std::string&)>> operations[] = {
      {"repair",
       [this](const std::string& p) {
         const RepairResult result = RepairFile(Ws(), p);
         return result == RepairOutcome::kRefused ? result.refusal : "not refused";
       }},
      {"pack",
       [this](const std::string& p) {
         const PackResult result = PackFile(Ws(), p);
         return result == PackOutcome::kRefused ? result.refusal : "not refused";
       }},
  };
  for (const auto& [operation, refusal] : operations) {
    for (const testing::UntrustedTable& t : testing::UntrustedTables()) {
      SCOPED_TRACE(std::string(operation) + ": " + t.name);
      ResetState();
      EmptyDirectory();
      const std::string path = PutBytes("T.DBF", t.bytes);
      PutBytes("T.CDX", "index");

      EXPECT_EQ(refusal(path), kUntrustedHeaderLine + 2);

      EXPECT_EQ(Log(), Lines(path, {kUntrustedHeaderLine}));
      EXPECT_EQ(questions(), 0);
      EXPECT_EQ(sample::ReadFile(path), t.bytes);
      EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
      EXPECT_FALSE(Ws().ReindexNeeded);
    }
  }
}

TEST_F(RepairTest, HeaderDamagedWhileTheQuestionWasUpIsLeftAlone) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(4).WithCount(5));
  const std::string damaged(20, 'x');
  Ws().SetConfirmHandler([&] {
    sample::WriteFile(path, damaged);
    return ConfirmAnswer::kContinue;
  });
  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRefused);
  EXPECT_EQ(Log(), Lines(path, {kUntrustedHeaderLine}));
  EXPECT_EQ(sample::ReadFile(path), damaged);
  EXPECT_FALSE(Ws().ReindexNeeded);
}

TEST_F(RepairTest, TableHeldByAnotherProgram) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(4).WithCount(5));
  PutBytes("T.CDX", "index");
  const std::string before = sample::ReadFile(path);
  {
    OtherProcess other(path, OtherProcess::Hold::kFcntlWriteLock);
    EXPECT_EQ(MessageOf([&] { RepairFile(Ws(), path); }), "Cannot open file " + path);
    EXPECT_EQ(questions(), 0);
  }
  // Taken by another program while the question was up: the answer stands.
  std::optional<OtherProcess> other;
  Ws().SetConfirmHandler([&] {
    other.emplace(path, OtherProcess::Hold::kFlock);
    return ConfirmAnswer::kContinue;
  });
  EXPECT_EQ(MessageOf([&] { RepairFile(Ws(), path); }), "Cannot open file " + path);
  other.reset();  // Windows lets nobody read a table held without sharing
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_TRUE(FileExists(PathOf("T.CDX")));
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(Ws().ReindexNeeded);
}

}  // namespace
}  // namespace talvik
