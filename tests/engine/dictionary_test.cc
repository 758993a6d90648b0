// The base's data dictionary: its text read line by line, damaged lines
// skipped with a warning, and a table's header compared with its entry.

#include <gtest/gtest.h>

#include "engine/data_dictionary.h"
#include "engine/dbf.h"
#include "engine/structure_check.h"
#include "sample/dictionary_builder.h"
#include "tests/engine/table_fixture.h"

namespace talvik {
namespace {

using sample::DictionaryBuilder;
using sample::FieldDef;
using sample::TableBuilder;

// DESCR, at 300 bytes, does not fit the single length byte of a descriptor, so a table built from
// these fields also needs the high byte kept in the decimal-count byte. The same list feeds both
// the dictionary text and the tables, and tests pick fields out of it by position, so a change of
// order or width must be carried into their expectations.
const std::vector<FieldDef> kFields = {
    {"ID", 'C', 9, 0}, {"DESCR", 'C', 300, 0}, {"SUM", 'N', 15, 2}, {"DATE", 'D', 8, 0}};

TEST(DictionaryParseTest, ReadsTablesFieldsIndexesAndCp1251) {
  const DataDictionary dd =
      ParseDataDictionary(DictionaryBuilder()
                              .WithTable("SC12", "Справочник Контрагенты", kFields)
                              .WithIndexes()
                              .WithTable("1SJOURN", "Журналы", {{"IDDOC", 'C', 9, 0}})
                              .Bytes());
  EXPECT_TRUE(dd.Warnings.empty());
  ASSERT_EQ(dd.Tables.size(), 2u);
  const DictionaryTable& sc12 = dd.Tables[0];
  EXPECT_EQ(sc12.Name, "SC12");
  EXPECT_EQ(sc12.Description, "Справочник Контрагенты");
  EXPECT_EQ(sc12.FileName, "SC12.DBF");
  EXPECT_TRUE(sc12.HasIndexes);
  ASSERT_EQ(sc12.Fields.size(), 4u);
  EXPECT_EQ(sc12.Fields[1].Name, "DESCR");
  EXPECT_EQ(sc12.Fields[1].Length, 300);
  EXPECT_EQ(sc12.Fields[2].Type, 'N');
  EXPECT_EQ(sc12.Fields[2].Precision, 2);
  // The leading 1 is the deletion flag, which no field describes but each record holds: 333 bytes
  // in all.
  EXPECT_EQ(sc12.RecordLength(), 1 + 9 + 300 + 15 + 8);
  // Fixed header, one 32-byte descriptor for each of the four fields, and the 0x0D terminator: 161
  // bytes.
  EXPECT_EQ(sc12.HeaderLength(), 32 + 4 * 32 + 1);
  EXPECT_FALSE(dd.Tables[1].HasIndexes);
  // The lookup goes by file name without regard to case, and yields a pointer into Tables, not a
  // copy: it is good only as long as `dd` and its table list stay as they are.
  EXPECT_EQ(dd.Find("sc12.dbf"), &dd.Tables[0]);
  EXPECT_EQ(dd.Find("1sjourn.DBF"), &dd.Tables[1]);
  EXPECT_EQ(dd.Find("SC13.DBF"), nullptr);
}

TEST(DictionaryParseTest, LineEndsOfEitherKind) {
  const std::string crlf =
      DictionaryBuilder().WithTable("SC1", "Один", {{"ID", 'C', 9, 0}}).Bytes();
  std::string lf;
  for (const char c : crlf) {
    if (c != '\r') lf += c;
  }
  // The third text also lacks its final line feed, so the last field must be taken at the end of
  // the text as well as at a line end.
  for (const std::string& text : {crlf, lf, lf.substr(0, lf.size() - 1)}) {
    const DataDictionary dd = ParseDataDictionary(text);
    ASSERT_EQ(dd.Tables.size(), 1u);
    EXPECT_EQ(dd.Tables[0].Fields.size(), 1u);
    EXPECT_TRUE(dd.Warnings.empty());
  }
}

// One damaged line (line 17) after a sound table SC1 and a table SC2, then
// one more field line (18): which tables survive, and the warnings.
struct DamagedLine {
  // Written in UTF-8 here and converted to CP1251 before it goes into the dictionary text.
  const char* line;
  std::vector<std::string> tables;
  std::vector<std::string> warnings;
};

TEST(DictionaryParseTest, DamagedLinesAreSkippedWithAWarning) {
  const std::string sc2_left_out = "строка 17: описание поля повреждено, таблица SC2 не сверяется";
  const std::string outside = "строка 18: описание поля вне таблицы, пропущено";
  // Expected only after the broken T line: that line ends SC2 without opening another table, so
  // the field after it belongs to none. After the repeated SC1 the same field passes without a
  // warning.
  const std::vector<DamagedLine> cases = {
      {"F=SUM|Сумма|X|10|0", {"SC1"}, {sc2_left_out}},
      {"F=SUM|Сумма|N|1O|0", {"SC1"}, {sc2_left_out}},
      {"F=SUM|Сумма|N|10", {"SC1"}, {sc2_left_out}},
      {"F=SUM|Сумма|N|10|10", {"SC1"}, {sc2_left_out}},
      {"F=SUM|Сумма|N|256|0", {"SC1"}, {sc2_left_out}},
      {"F=SUM|Сумма|D|10|0", {"SC1"}, {sc2_left_out}},
      {"F=S-M|Сумма|N|10|0", {"SC1"}, {sc2_left_out}},
      {"F=SUM|Сумма|C|0|0", {"SC1"}, {sc2_left_out}},
      {"T=SC3|Третья",
       {"SC1", "SC2"},
       {"строка 17: описание таблицы повреждено, таблица пропущена", outside}},
      {"T=SC1|Снова|A|SC1|1",
       {"SC1", "SC2"},
       {"строка 17: таблица SC1.DBF описана второй раз, пропущена"}},
      {"\x01\x02garbage", {"SC1", "SC2"}, {"строка 17: строка не распознана, пропущена"}},
      {"I=IDD|x|0|ID|IDD", {"SC1", "SC2"}, {}},
      {"# a comment", {"SC1", "SC2"}, {}},
      {"   ", {"SC1", "SC2"}, {}},
  };
  for (const DamagedLine& c : cases) {
    SCOPED_TRACE(c.line);
    const DataDictionary dd = ParseDataDictionary(DictionaryBuilder()
                                                      .WithTable("SC1", "Один", {{"ID", 'C', 9, 0}})
                                                      .WithTable("SC2", "Два", {{"ID", 'C', 9, 0}})
                                                      .WithLine(sample::Cp1251Of(c.line))
                                                      .WithLine("F=LAST|Последнее|C|5|0")
                                                      .Bytes());
    std::vector<std::string> names;
    for (const DictionaryTable& table : dd.Tables) names.push_back(table.Name);
    EXPECT_EQ(names, c.tables);
    EXPECT_EQ(dd.Warnings, c.warnings);
  }
}

TEST(DictionaryParseTest, TableWithoutFieldsIsLeftOut) {
  const DataDictionary dd = ParseDataDictionary("T=SC1|Один|A|SC1|1\r\n#\r\n");
  EXPECT_TRUE(dd.Tables.empty());
  EXPECT_EQ(dd.Warnings,
            std::vector<std::string>{"строка 1: у таблицы SC1 нет полей, таблица пропущена"});
}

class DictionaryFileTest : public testing::TableTest {};

TEST_F(DictionaryFileTest, OnlyTheDictionaryOfTheDirectoryWhateverItsCase) {
  // A directory without a dictionary is an ordinary case that gives an empty optional, not an
  // error. This has to run before the file is put there.
  EXPECT_FALSE(ReadDataDictionary(dir_.path() + "/").has_value());
  PutBytes("1CV7.dd", DictionaryBuilder().WithTable("SC1", "Один", kFields).Bytes());
  const auto dd = ReadDataDictionary(dir_.path() + "/");
  ASSERT_TRUE(dd.has_value());
  ASSERT_EQ(dd->Tables.size(), 1u);
  EXPECT_EQ(dd->Tables[0].Fields.size(), 4u);
}

// The dictionary's fields against a table built with other ones.
struct StructureCase {
  const char* what;
  std::vector<FieldDef> table;
  std::vector<std::string> differences;
};

// Differences come in a fixed order: missing fields in dictionary order, then extra ones. Five are
// listed and the rest counted: four missing and four extra make eight, hence "и еще 3". A field of
// another type is reported for its type alone, though SUM as C also has 0 decimals against 2.
TEST_F(DictionaryFileTest, HeaderAgainstItsEntry) {
  const DataDictionary dd =
      ParseDataDictionary(DictionaryBuilder().WithTable("SC1", "Один", kFields).Bytes());
  const DictionaryTable& entry = dd.Tables.at(0);
  const FieldDef id = kFields[0], descr = kFields[1], sum = kFields[2], date = kFields[3];
  const std::vector<StructureCase> cases = {
      {"the same", kFields, {}},
      {"lower-case names", {{"id", 'C', 9, 0}, descr, sum, date}, {}},
      {"a field missing", {id, descr, date}, {"нет поля SUM"}},
      {"a field more", {id, descr, sum, date, {"EXTRA", 'C', 1, 0}}, {"лишнее поле EXTRA"}},
      {"another type", {id, descr, {"SUM", 'C', 15, 0}, date}, {"поле SUM: тип C, в словаре N"}},
      {"another length",
       {id, {"DESCR", 'C', 200, 0}, sum, date},
       {"поле DESCR: длина 200, в словаре 300"}},
      {"other decimals",
       {id, descr, {"SUM", 'N', 15, 3}, date},
       {"поле SUM: знаков после точки 3, в словаре 2"}},
      {"another order", {descr, id, sum, date}, {"другой порядок полей"}},
      {"many differences",
       {{"A", 'C', 1, 0}, {"B", 'C', 1, 0}, {"C", 'C', 1, 0}, {"D", 'C', 1, 0}},
       {"нет поля ID", "нет поля DESCR", "нет поля SUM", "нет поля DATE", "лишнее поле A",
        "и еще 3"}},
      // A descriptor with no name is no readable descriptor: nothing is
      // compared field by field.
      {"a nameless field", {id, descr, {"", 'C', 1, 0}, date}, {"описания полей не читаются"}},
  };
  for (const StructureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Put("SC1.DBF", TableBuilder().WithFields(c.table).WithRecords(3));
    const DictionaryCheck check = CheckStructure(path, &entry);
    EXPECT_EQ(check.Differences, c.differences);
    EXPECT_EQ(check.Verdict,
              c.differences.empty() ? DictionaryVerdict::kMatch : DictionaryVerdict::kMismatch);
  }
  // With no entry to compare against, the verdict is kAbsent, even though the table left by the
  // last case has unreadable descriptors.
  EXPECT_EQ(CheckStructure(PathOf("SC1.DBF"), nullptr).Verdict, DictionaryVerdict::kAbsent);
}

TEST_F(DictionaryFileTest, DestroyedDescriptorsAreAMismatch) {
  const DataDictionary dd =
      ParseDataDictionary(DictionaryBuilder().WithTable("SC1", "Один", kFields).Bytes());
  std::string bytes = TableBuilder().WithFields(kFields).WithRecords(40).Bytes();
  // The header takes 161 bytes and a record 333, so 512 bytes wipe out the header, the first
  // record and 18 bytes of the second. The other 38 records are whole, and a rebuild has to be
  // judged by them.
  std::fill(bytes.begin(), bytes.begin() + 512, '\xEE');
  const std::string path = PutBytes("SC1.DBF", bytes);
  const DictionaryCheck check = CheckStructure(path, &dd.Tables[0]);
  EXPECT_EQ(check.Verdict, DictionaryVerdict::kMismatch);
  EXPECT_EQ(check.Differences, std::vector<std::string>{"описания полей не читаются"});

  // Measured first, the header cannot be trusted: what counts is whether a
  // repair can rebuild it from the entry, by the records.
  const DictionaryCheck rebuild = CheckStructure(path, &dd.Tables[0], CheckHeader(path));
  EXPECT_EQ(rebuild.Verdict, DictionaryVerdict::kRebuildable);
  EXPECT_TRUE(rebuild.Differences.empty());
  // DESCR grows to 310, which makes records of 343 bytes while the file still holds records of
  // 333. The header length stays the same, so it is the records that contradict this entry.
  std::vector<FieldDef> longer = kFields;
  longer[1].length += 10;
  const DataDictionary other =
      ParseDataDictionary(DictionaryBuilder().WithTable("SC1", "Один", longer).Bytes());
  const DictionaryCheck refused = CheckStructure(path, &other.Tables[0], CheckHeader(path));
  EXPECT_EQ(refused.Verdict, DictionaryVerdict::kNotRebuildable);
  ASSERT_EQ(refused.Differences.size(), 1u);
  // The reason is free text for the user: the test asks only that there is exactly one and that it
  // is not blank.
  EXPECT_FALSE(refused.Differences[0].empty());
  // A sound header is compared as ever.
  const std::string sound = Put("SC2.DBF", TableBuilder().WithFields(kFields).WithRecords(3));
  // The entry is the one the caller passes, not one looked up by file name, so SC2.DBF can be
  // matched against the entry of SC1.
  EXPECT_EQ(CheckStructure(sound, &dd.Tables[0], CheckHeader(sound)).Verdict,
            DictionaryVerdict::kMatch);
}

}  // namespace
}  // namespace talvik
