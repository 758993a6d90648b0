// What a scan finds beyond the header: the structure against the base's
// data dictionary, the deep check's damage, the size limit; in each entry,
// its tip lines, the log and the summary.

#include <filesystem>
#include <fstream>

#include "engine/dbf.h"
#include "sample/dictionary_builder.h"
#include "tests/workflow/workflow_fixture.h"
#include "workflow/findings_text.h"

namespace talvik::testing {
namespace {

using sample::DictionaryBuilder;
using sample::FieldDef;
using sample::TableBuilder;

const std::vector<FieldDef> kFields = {
    {"ID", 'C', 9, 0}, {"SUM", 'N', 15, 2}, {"DATE", 'D', 8, 0}, {"DESCR", 'C', 40, 0}};

class FindingsTest : public WorkflowTest {
 protected:
  void PutDictionary(const DictionaryBuilder& dictionary) {
    sample::WriteFile(dir_ / "1Cv7.DD", dictionary.Bytes());
  }
  // Writes `bytes` over the file `name` at `offset`.
  void Overwrite(const std::string& name, int64_t offset, const std::string& bytes) {
    std::fstream file(FsPath(dir_ / name), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const FileEntry& EntryNamed(const std::string& name) const {
    for (int i = 0; i < list_.Count(); ++i) {
      if (list_.Name(i) == name) return list_.Entry(i);
    }
    throw std::runtime_error("no entry " + name);
  }
};

TEST_F(FindingsTest, StructureAgainstTheDictionaryIsReportedNotMarked) {
  std::vector<FieldDef> shorter = kFields;
  shorter[3].length = 30;
  PutDictionary(DictionaryBuilder()
                    .WithTable("SC1", "Справочник Один", kFields)
                    .WithTable("SC2", "Справочник Два", kFields));
  Write("SC1.DBF", TableBuilder().WithFields(kFields).WithRecords(5));
  Write("SC2.DBF", TableBuilder().WithFields(shorter).WithRecords(5));
  Write("SC3.DBF", TableBuilder().WithFields(kFields).WithRecords(5));

  workflow_.CheckRun(dir_.path());
  EXPECT_EQ(EntryNamed("SC1.DBF").Dictionary.Verdict, DictionaryVerdict::kMatch);
  EXPECT_EQ(EntryNamed("SC3.DBF").Dictionary.Verdict, DictionaryVerdict::kAbsent);
  const FileEntry& sc2 = EntryNamed("SC2.DBF");
  EXPECT_EQ(sc2.Dictionary.Verdict, DictionaryVerdict::kMismatch);
  EXPECT_EQ(sc2.Findings,
            std::vector<std::string>{"структура таблицы не совпадает со словарем базы: поле DESCR: "
                                     "длина 30, в словаре 40"});
  EXPECT_TRUE(EntryNamed("SC1.DBF").Findings.empty());
  // Neither a repair nor a pack mends it: it takes no mark.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"SC1.DBF Unmarked 0", "SC2.DBF Unmarked 0",
                                                 "SC3.DBF Unmarked 0"}));
  EXPECT_TRUE(workflow_.LastHadDictionary());
  EXPECT_EQ(workflow_.LastDictionaryWarnings(), std::vector<std::string>{});
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_NE(
      std::find(calls.begin(), calls.end(), std::string("warning:") + kStructureMismatchSummary),
      calls.end());
  // The log says it too: it is never only in the tip.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "log:SC2.DBF: " + sc2.Findings[0]), calls.end());
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.starts_with("log:"); }),
            1);
}

TEST_F(FindingsTest, DictionaryWarningsAreLoggedAfterItsPath) {
  PutDictionary(
      DictionaryBuilder().WithTable("SC1", "Один", kFields).WithLine("F=SUM|Сумма|N|many|0"));
  Write("SC1.DBF", TableBuilder().WithFields(kFields).WithRecords(5));
  workflow_.ListDbfFiles(dir_.path());
  const std::vector<std::string> warnings = {
      "строка 13: описание поля повреждено, таблица SC1 не сверяется"};
  EXPECT_EQ(workflow_.LastDictionaryWarnings(), warnings);
  EXPECT_EQ(TakeCalls().at(1), "log:1Cv7.DD: " + warnings[0]);
  EXPECT_EQ(list_.Entry(0).Dictionary.Verdict, DictionaryVerdict::kAbsent);
}

TEST_F(FindingsTest, DeepCheckFindsAZeroBlockAndCountsDeletedInTheSamePass) {
  Write("SC1.DBF", TableBuilder().WithFields(kFields).WithRecords(2000).WithEveryDeleted(100));
  Overwrite("SC1.DBF", 8 * 4096, std::string(4096, '\0'));

  workflow_.ListDbfFiles(dir_.path());
  EXPECT_FALSE(list_.Entry(0).Records.has_value());
  EXPECT_TRUE(list_.Entry(0).Findings.empty());
  EXPECT_EQ(workflow_.LastSummary(), kFragmentationSummary);

  workflow_.SetDeepCheck(true);
  TakeCalls();
  workflow_.ScanAndMark();
  const FileEntry& entry = list_.Entry(0);
  ASSERT_TRUE(entry.Records.has_value());
  EXPECT_EQ(entry.Records->DamagedRecords, 57);
  // Record 501 (index 500) is deleted, but its flag lies in the zero block.
  EXPECT_EQ(entry.DeletedCount, 19);
  // Marked for the eye: no run mends the records, and a run says so.
  EXPECT_EQ(entry.Mark, MarkState::kMarked);
  EXPECT_EQ(entry.Findings, std::vector<std::string>{"повреждены записи: 57 (1 место)"});
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "work:started", "file:SC1.DBF",
                "log:SC1.DBF: записи 447-503, байты 32768-36863, по границам блоков 4 КБ "
                "(похоже на потерянный блок диска): флаг записи, байт 00 или 1A, число, "
                "дата",
                "dispatch", std::string("warning:") + kFragmentationSummary + "\r" + kDamageSummary,
                "work:tables-done", "work:ended"}));

  // The pack run takes it, and leaves it marked with the reason.
  workflow_.PackRun();
  EXPECT_EQ(list_.Entry(0).Mark, MarkState::kMarked);
  EXPECT_EQ(list_.Entry(0).LeftReason, Workflow::kRecordsDamagedReason);
}

// A repair run over a table whose header is sound but whose records the
// deep check found damaged: its line says what a repair cannot mend, never
// "Здоров"; nothing changes, so no re-index reminder (unless an earlier run
// left one due), and the table keeps its mark with the reason.
TEST_F(FindingsTest, RepairRunSaysDamagedRecordsAreNotMended) {
  Write("SC1.DBF", TableBuilder().WithFields(kFields).WithRecords(2000));
  Overwrite("SC1.DBF", 8 * 4096, std::string(4096, '\0'));
  // A second place: one record's flag byte.
  const TableBuilder probe = TableBuilder().WithFields(kFields).WithRecords(2000);
  Overwrite("SC1.DBF", probe.header_length() + 1499 * probe.record_length(), "#");
  Write("SC2.DBF", TableBuilder().WithFields(kFields).WithRecords(3));
  const std::string before = sample::ReadFile(dir_ / "SC1.DBF");
  workflow_.SetDeepCheck(true);
  workflow_.CheckRun(dir_.path());
  ASSERT_EQ(Entries(), (std::vector<std::string>{"SC1.DBF Marked 0", "SC2.DBF Unmarked 0"}));
  list_.SetMarkState(1, MarkState::kMarked);
  TakeCalls();

  workflow_.RepairRun();
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(
      calls,
      (std::vector<std::string>{
          "work:started", "file:SC1.DBF",
          std::string("log:SC1.DBF") + Workflow::kRecordsNotMendedLine + "записи 447–503, 1500",
          "dispatch", "file:SC2.DBF", "log:SC2.DBF: Здоров", "dispatch", "work:tables-done",
          std::string("log:") + Workflow::kRepairDoneLine, "work:ended"}));
  EXPECT_EQ(sample::ReadFile(dir_ / "SC1.DBF"), before);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"SC1.DBF Marked 0", "SC2.DBF Unmarked 0"}));
  EXPECT_EQ(list_.Entry(0).LeftReason, Workflow::kRecordsDamagedReason);
  EXPECT_EQ(workflow_.LastRun().changed, 0);

  // A reminder an earlier run left due still comes.
  State().ReindexNeeded = true;
  workflow_.RepairRun();
  EXPECT_EQ(TakeCalls().back(), std::string("message:") + Workflow::kReindexReminder);
}

TEST_F(FindingsTest, DamagedRecordsTextNamesEachPlace) {
  RecordScan scan;
  EXPECT_EQ(DamagedRecordsText(scan), "");
  scan.DamagedRecords = 70;
  scan.Ranges = {{120, 181, 0, 1, 0}, {300, 300, 0, 1, 0}, {400, 406, 0, 1, 0}};
  EXPECT_EQ(DamagedRecordsText(scan), "записи 120–181, 300, 400–406");
  scan.RangesLeftOut = 4;
  EXPECT_EQ(DamagedRecordsText(scan), "записи 120–181, 300, 400–406, и еще мест: 4");
}

TEST_F(FindingsTest, NearTheSizeLimitSaysWhatPackingFrees) {
  // A sparse table of 1,000,000,161 bytes, the records zeros but three.
  constexpr int64_t kLength = 10000;
  constexpr int32_t kCount = 100000;
  const TableBuilder header =
      TableBuilder().WithFields({{"DATA", 'C', kLength - 1, 0}}).WithCount(kCount);
  const std::string path = Write("BIG.DBF", header);
  const int64_t length = header.header_length() + kLength * kCount + 1;
  std::filesystem::resize_file(FsPath(path), static_cast<uintmax_t>(length));
  Overwrite("BIG.DBF", length - 1, "\x1A");
  for (int64_t record : {0, 7, 99999})
    Overwrite("BIG.DBF", header.header_length() + record * kLength, "*");

  workflow_.ListDbfFiles(dir_.path());
  const FileEntry& entry = list_.Entry(0);
  ASSERT_TRUE(entry.Measured->Consistent());
  EXPECT_EQ(entry.DeletedCount, 3);
  EXPECT_EQ(PackFrees(entry), 30000);
  EXPECT_EQ(entry.Findings, std::vector<std::string>{
                                "таблица близка к пределу размера, упаковка освободит 30000 байт"});
  EXPECT_EQ(workflow_.LastSummary(), kNearSizeLimitSummary);
}

TEST_F(FindingsTest, RepairRunRebuildsADestroyedHeaderFromTheDictionary) {
  PutDictionary(DictionaryBuilder().WithTable("SC1", "Справочник Один", kFields).WithIndexes());
  const TableBuilder table = TableBuilder().WithFields(kFields).WithRecords(2000).WithIndexFlag();
  Write("SC1.DBF", table);
  Overwrite("SC1.DBF", 0, std::string(512, '\xEE'));
  workflow_.CheckRun(dir_.path());
  ASSERT_EQ(list_.GetMarkState(0), MarkState::kMarked);
  // Not a structure that differs: a header destroyed, which a repair can
  // rebuild. Its descriptors are not compared, and the log says so too.
  EXPECT_EQ(list_.Entry(0).Dictionary.Verdict, DictionaryVerdict::kRebuildable);
  EXPECT_EQ(list_.Entry(0).Findings, std::vector<std::string>{kRebuildableText});
  EXPECT_EQ(workflow_.LastSummary(), kHeaderFaultSummary);
  const std::vector<std::string> checked = TakeCalls();
  EXPECT_NE(std::find(checked.begin(), checked.end(),
                      "log:SC1.DBF: заголовок поврежден, его можно восстановить по словарю базы: "
                      "нажмите кнопку \"Исправить файлы\""),
            checked.end());

  State().SetConfirmHandler([] { return ConfirmAnswer::kContinue; });
  TakeCalls();
  workflow_.RepairRun();
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      std::string("log:SC1.DBF") + kRebuiltHeaderLine + "SC1.DBF.header"),
            calls.end());
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kUnmarked);
  EXPECT_EQ(workflow_.LastRun().changed, 1);
  const std::string rebuilt = sample::ReadFile(dir_ / "SC1.DBF");
  EXPECT_EQ(rebuilt.substr(4, 28), table.Bytes().substr(4, 28));
}

// A destroyed header whose records do not fit the dictionary's entry: the
// check says it cannot be rebuilt, and why, as the repair would.
TEST_F(FindingsTest, ADestroyedHeaderThatCannotBeRebuiltSaysWhy) {
  std::vector<FieldDef> longer = kFields;
  longer[3].length = 50;
  PutDictionary(DictionaryBuilder().WithTable("SC1", "Справочник Один", longer));
  Write("SC1.DBF", TableBuilder().WithFields(kFields).WithRecords(200));
  Overwrite("SC1.DBF", 0, std::string(512, '\xEE'));
  workflow_.ListDbfFiles(dir_.path());
  const FileEntry& entry = list_.Entry(0);
  EXPECT_EQ(entry.Dictionary.Verdict, DictionaryVerdict::kNotRebuildable);
  ASSERT_EQ(entry.Findings.size(), 1u);
  EXPECT_TRUE(entry.Findings[0].starts_with(kNotRebuildableText)) << entry.Findings[0];
  EXPECT_GT(entry.Findings[0].size(), std::string(kNotRebuildableText).size());
  EXPECT_EQ(workflow_.LastSummary(), kHeaderFaultSummary);
}

}  // namespace
}  // namespace talvik::testing
