// A destroyed header rebuilt from the base's data dictionary: byte for byte
// the header the table had, but for its date; the old bytes kept beside it;
// refused, with nothing changed, when the records do not fit.

#include "engine/header_rebuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/data_dictionary.h"
#include "sample/dictionary_builder.h"
#include "tests/engine/table_fixture.h"

namespace talvik {
namespace {

using sample::DictionaryBuilder;
using sample::FieldDef;
using sample::TableBuilder;
using testing::Lines;

const std::vector<FieldDef> kFields = {
    {"ID", 'C', 9, 0}, {"DESCR", 'C', 300, 0}, {"SUM", 'N', 15, 2}, {"DATE", 'D', 8, 0}};
constexpr size_t kHeader = 32 + 4 * 32 + 1;

class HeaderRebuildTest : public testing::TableTest {
 protected:
  // The dictionary's entry for SC1 with `fields`, indexes listed.
  const DictionaryTable& Entry(const std::vector<FieldDef>& fields = kFields) {
    dictionary_ = ParseDataDictionary(
        DictionaryBuilder().WithTable("SC1", "Справочник", fields).WithIndexes().Bytes());
    return dictionary_.Tables.at(0);
  }
  // SC1.DBF as `table` writes it, its first 512 bytes overwritten, its index
  // beside it, last written on 15 June 2011 (local time). Returns its path.
  std::string Destroyed(const TableBuilder& table) {
    std::string bytes = table.Bytes();
    std::fill(bytes.begin(), bytes.begin() + std::min<size_t>(512, bytes.size()), '\xEE');
    const std::string path = PutBytes("SC1.DBF", bytes);
    PutBytes("SC1.CDX", std::string(512, '\0'));
    std::tm noon{};
    noon.tm_year = 111;
    noon.tm_mon = 5;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&noon));
    std::filesystem::last_write_time(testing::FsPath(path),
                                     std::chrono::file_clock::from_sys(when));
    return path;
  }
  DataDictionary dictionary_;
};

TEST_F(HeaderRebuildTest, DestroyedHeaderIsRebuiltAsItWasButTheDate) {
  const TableBuilder table =
      TableBuilder().WithFields(kFields).WithRecords(2000).WithEveryDeleted(9).WithIndexFlag();
  const std::string original = table.Bytes();
  const std::string path = Destroyed(table);
  const std::string destroyed = sample::ReadFile(path);
  ASSERT_FALSE(CheckHeader(path).Trusted());

  EXPECT_EQ(RepairFile(Ws(), path, &Entry()), RepairOutcome::kRepaired);
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(Log(), Lines(path, {std::string(kRebuiltHeaderLine) + "SC1.DBF.header"}));
  const std::string rebuilt = sample::ReadFile(path);
  ASSERT_EQ(rebuilt.size(), original.size());
  // The header as it was, but the date of last update: the file's last write.
  std::string expected_header = original.substr(0, kHeader);
  expected_header.replace(1, 3, "\x6F\x06\x0F");
  EXPECT_EQ(rebuilt.substr(0, kHeader), expected_header);
  // Never a record: those the damage reached stay as they are.
  EXPECT_EQ(rebuilt.substr(kHeader), destroyed.substr(kHeader));
  EXPECT_EQ(sample::ReadFile(path + ".header"), destroyed.substr(0, kHeader));
  EXPECT_FALSE(testing::FileExists(PathOf("SC1.CDX")));
  EXPECT_TRUE(Ws().ReindexNeeded);
  EXPECT_TRUE(CheckHeader(path).Consistent());
}

TEST_F(HeaderRebuildTest, TheRestOfTheRepairFollows) {
  const std::string path =
      Destroyed(TableBuilder().WithFields(kFields).WithRecords(300).WithoutEofMark());
  EXPECT_EQ(RepairFile(Ws(), path, &Entry()), RepairOutcome::kRepaired);
  EXPECT_EQ(Log(),
            Lines(path, {std::string(kRebuiltHeaderLine) + "SC1.DBF.header",
                         ": Добавляю признак конца файла", ": Удаляю индексный файл (.CDX)"}));
  EXPECT_TRUE(CheckHeader(path).Consistent());
  EXPECT_EQ(CheckHeader(path).Header.RecordCount, 300);
}

// Tables whose header is not rebuilt, and the reason logged.
struct Refusal {
  const char* what;
  std::vector<FieldDef> table;
  std::vector<FieldDef> dictionary;
  int64_t records;
  std::string reason;  // after kNoRebuildLine
};

TEST_F(HeaderRebuildTest, RefusedBeforeTheQuestionWithNothingChanged) {
  std::vector<FieldDef> longer = kFields;
  longer[1].length = 290;
  // The same lengths, but a date where the key is.
  const std::vector<FieldDef> keyed = {
      {"ID", 'C', 8, 0}, {"ID2", 'C', 1, 0}, kFields[1], kFields[2], kFields[3]};
  const std::vector<FieldDef> dated = {
      {"ID", 'D', 8, 0}, {"ID2", 'C', 1, 0}, kFields[1], kFields[2], kFields[3]};
  const std::vector<Refusal> cases = {
      {"records of another length", kFields, longer, 2000,
       "длина файла не сходится с размером записи по словарю (323 байт)"},
      {"fields of other types", keyed, dated, 2000,
       "ни одно место файла не похоже на запись таблицы по словарю"},
      {"a file shorter than the header", kFields, kFields, 0,
       "файл короче заголовка по словарю (161 байт)"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    EmptyDirectory();
    TableBuilder table = TableBuilder().WithFields(c.table).WithRecords(c.records);
    std::string path = Destroyed(table);
    if (c.records == 0) path = PutBytes("SC1.DBF", std::string(100, '\xEE'));
    const std::string before = sample::ReadFile(path);
    EXPECT_EQ(RepairFile(Ws(), path, &Entry(c.dictionary)), RepairOutcome::kRefused);
    EXPECT_EQ(Log(), Lines(path, {kNoRebuildLine + c.reason}));
    EXPECT_EQ(sample::ReadFile(path), before);
    EXPECT_EQ(questions(), 0);
    EXPECT_FALSE(testing::FileExists(path + ".header"));
    EXPECT_TRUE(testing::FileExists(PathOf("SC1.CDX")));
  }
}

TEST_F(HeaderRebuildTest, ASavedHeaderAlreadyThereStopsIt) {
  const std::string path = Destroyed(TableBuilder().WithFields(kFields).WithRecords(300));
  PutBytes("SC1.DBF.header", "an earlier one");
  const std::string before = sample::ReadFile(path);
  EXPECT_EQ(RepairFile(Ws(), path, &Entry()), RepairOutcome::kRefused);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], path + kNoRebuildLine +
                          "прежний заголовок некуда сохранить: SC1.DBF.header уже есть и хранит "
                          "не этот заголовок; перенесите его в другое место и исправьте файлы "
                          "снова");
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(sample::ReadFile(path + ".header"), "an earlier one");
  EXPECT_TRUE(testing::FileExists(PathOf("SC1.CDX")));
}

TEST_F(HeaderRebuildTest, WithoutAnEntryTheHeaderIsRefusedAsBefore) {
  const std::string path = Destroyed(TableBuilder().WithFields(kFields).WithRecords(300));
  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRefused);
  EXPECT_EQ(Log(), Lines(path, {kUntrustedHeaderLine}));
}

TEST_F(HeaderRebuildTest, DeclinedQuestionChangesNothing) {
  const std::string path = Destroyed(TableBuilder().WithFields(kFields).WithRecords(300));
  const std::string before = sample::ReadFile(path);
  Answer(ConfirmAnswer::kCancel);
  EXPECT_EQ(RepairFile(Ws(), path, &Entry()), RepairOutcome::kDeclined);
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_FALSE(testing::FileExists(path + ".header"));
}

// One flipped bit of HeaderLength would move the records by some bytes, or
// make header of some of them: such a header is not trusted. Without a
// dictionary nothing is changed; with one whose entry the descriptors agree
// with, the header is rebuilt and every record kept.
TEST_F(HeaderRebuildTest, AFlippedBitInTheHeaderLengthLosesNoRecord) {
  const std::vector<FieldDef> fields = {{"NAME", 'C', 15, 0}};
  const TableBuilder table = TableBuilder().WithFields(fields).WithRecords(300);
  const std::string original = table.Bytes();
  for (const int flipped : {67, 69, 97, 1089}) {
    SCOPED_TRACE(flipped);
    std::string bytes = original;
    bytes[8] = static_cast<char>(flipped & 0xFF);
    bytes[9] = static_cast<char>(flipped >> 8);
    for (const bool with_dictionary : {false, true}) {
      ResetState();
      EmptyDirectory();
      const std::string path = PutBytes("SC1.DBF", bytes);
      EXPECT_FALSE(CheckHeader(path).Trusted());
      if (!with_dictionary) {
        EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRefused);
        EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kRefused);
        EXPECT_EQ(sample::ReadFile(path), bytes);
        continue;
      }
      EXPECT_EQ(RepairFile(Ws(), path, &Entry(fields)), RepairOutcome::kRepaired);
      const std::string after = sample::ReadFile(path);
      EXPECT_EQ(after.substr(4), original.substr(4).replace(24, 1, "\x01")) << "but the index flag";
      EXPECT_EQ(CheckHeader(path).Header.RecordCount, 300);
    }
  }
}

// What the rebuild refuses, saying why, with nothing changed.
TEST_F(HeaderRebuildTest, ARebuildMustProveItself) {
  // Records of two fields, the second beginning with '*', and a dictionary
  // that lists the first alone: its half records would all look sound.
  const std::vector<FieldDef> two = {{"CODE", 'C', 7, 0}, {"NAME", 'C', 8, 0}};
  const std::vector<FieldDef> one = {{"CODE", 'C', 7, 0}};
  std::string halves = TableBuilder().WithFields(two).WithRecords(300).Bytes();
  for (size_t at = 97 + 8; at + 8 < halves.size(); at += 16) halves[at] = '*';
  std::fill(halves.begin(), halves.begin() + 32, '\0');
  // A field of the file's descriptors that the dictionary gives another type.
  const std::vector<FieldDef> dated = {{"CODE", 'C', 7, 0}, {"NAME", 'D', 8, 0}};
  std::string other_type = TableBuilder().WithFields(two).WithRecords(300).Bytes();
  std::fill(other_type.begin(), other_type.begin() + 32, '\0');
  const std::string twice =
      DictionaryBuilder().WithTable("SC1", "Первая", one).WithTable("SC1", "Вторая", two).Bytes();
  const std::string same_name =
      DictionaryBuilder()
          .WithTable("SC1", "Справочник", {{"ID", 'C', 7, 0}, {"ID", 'C', 8, 0}})
          .Bytes();
  struct Case {
    const char* what;
    std::string bytes;
    std::string dictionary;
    std::string reason;
  };
  const Case cases[] = {
      {"records of another shape", halves,
       DictionaryBuilder().WithTable("SC1", "Справочник", one).Bytes(),
       "описания полей, уцелевшие в файле, не совпадают со словарем: в файле описано больше "
       "полей, чем по словарю (1)"},
      {"a surviving descriptor of another type", other_type,
       DictionaryBuilder().WithTable("SC1", "Справочник", dated).Bytes(),
       "описания полей, уцелевшие в файле, не совпадают со словарем: поле 2 в файле NAME C 8, "
       "по словарю NAME D 8"},
      {"a table described twice", halves, twice, "таблица описана в словаре дважды (строка 13)"},
      {"a field name twice", halves, same_name, "поле ID описано в словаре дважды"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    EmptyDirectory();
    const std::string path = PutBytes("SC1.DBF", c.bytes);
    dictionary_ = ParseDataDictionary(c.dictionary);
    ASSERT_FALSE(dictionary_.Tables.empty());
    EXPECT_EQ(RepairFile(Ws(), path, &dictionary_.Tables[0]), RepairOutcome::kRefused);
    EXPECT_EQ(Log(), Lines(path, {kNoRebuildLine + c.reason}));
    EXPECT_EQ(sample::ReadFile(path), c.bytes);
    EXPECT_FALSE(testing::FileExists(path + ".header"));
  }
}

// A pack does what a repair would first: the header is rebuilt from the
// dictionary, then the deleted records go.
TEST_F(HeaderRebuildTest, APackRebuildsTheHeaderFirst) {
  const TableBuilder table =
      TableBuilder().WithFields(kFields).WithRecords(300).WithEveryDeleted(3);
  const std::string path = Destroyed(table);
  EXPECT_EQ(PackFile(Ws(), path, &Entry()), PackOutcome::kPacked);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0], path + kRebuiltHeaderLine + "SC1.DBF.header");
  // The first record, deleted, lost its flag with the header: it stays.
  EXPECT_EQ(Log()[1], path + ": Удалено 99 пустых фрагментов");
  EXPECT_TRUE(CheckHeader(path).Consistent());
  EXPECT_EQ(CheckHeader(path).Header.RecordCount, 201);
}

// A rebuild killed after it saved the old header left that file: the next
// one takes it for what it is. Anything else under its name is kept, and the
// user is told what to do.
TEST_F(HeaderRebuildTest, ASavedHeaderLeftByAnInterruptedRebuildIsReused) {
  const TableBuilder table = TableBuilder().WithFields(kFields).WithRecords(300);
  const std::string path = Destroyed(table);
  const std::string destroyed = sample::ReadFile(path);
  PutBytes("SC1.DBF.header", destroyed.substr(0, kHeader));
  EXPECT_EQ(RepairFile(Ws(), path, &Entry()), RepairOutcome::kRepaired);
  EXPECT_EQ(Log(), Lines(path, {std::string(kRebuiltHeaderLine) + "SC1.DBF.header"}));
  EXPECT_EQ(sample::ReadFile(path + ".header"), destroyed.substr(0, kHeader));
  EXPECT_TRUE(CheckHeader(path).Consistent());
}

TEST(HeaderFromDictionaryTest, LongCharacterFieldsAndNoIndexes) {
  const DataDictionary dd =
      ParseDataDictionary(DictionaryBuilder()
                              .WithTable("SC1", "Один", {{"NAME", 'C', 300, 0}, {"N", 'N', 5, 1}})
                              .Bytes());
  const std::vector<uint8_t> header = HeaderFromDictionary(dd.Tables[0], 7, {103, 3, 5});
  const std::string expected = TableBuilder()
                                   .WithFields({{"NAME", 'C', 300, 0}, {"N", 'N', 5, 1}})
                                   .WithCount(7)
                                   .Bytes()
                                   .substr(0, 32 + 2 * 32 + 1);
  EXPECT_EQ(std::string(header.begin(), header.end()), expected);
}

}  // namespace
}  // namespace talvik
