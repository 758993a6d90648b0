// The check and the repair run on tables with their compound indexes
// (.CDX): a sound index is left alone, a damaged or stale one marks its
// table, says why in the log and the tip, and a repair deletes it alone.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/file_io.h"
#include "sample/cdx_builder.h"
#include "tests/workflow/workflow_fixture.h"

namespace talvik::testing {
namespace {

using sample::IndexBuilder;
using sample::TagDef;

// The index the platform keeps of a table of `records` records whose
// first `deleted` are marked deleted (TableWithDeleted): every live record
// in tag LIVE, every deleted one in IDELETED. `left_out`, when not 0, is a
// live record the index has lost.
std::string IndexOf(int deleted, int records, uint32_t left_out = 0,
                    const std::string& deleted_key = "D") {
  TagDef live{"LIVE", "\"L\"", ".NOT.DELETED()", 1, {}};
  TagDef gone{"IDELETED", "\"D\"", "DELETED()", 1, {}};
  for (int i = 0; i < records; ++i) {
    const auto record = static_cast<uint32_t>(i + 1);
    if (i < deleted) {
      gone.keys.push_back({record, deleted_key});
    } else if (record != left_out) {
      live.keys.push_back({record, "L"});
    }
  }
  return IndexBuilder().WithTag(live).WithTag(gone).Bytes();
}

class IndexTest : public WorkflowTest {
 protected:
  void PutIndex(const std::string& name, const std::string& bytes) {
    sample::WriteFile(dir_ / name, bytes);
  }
};

TEST_F(IndexTest, ADamagedOrStaleIndexMarksItsTableAndSaysWhy) {
  Write("SOUND.DBF", TableWithDeleted(2));
  PutIndex("SOUND.CDX", IndexOf(2, 5));
  Write("NOINDEX.DBF", TableWithDeleted(2));
  Write("STALE.DBF", TableWithDeleted(2));
  PutIndex("stale.cdx", IndexOf(2, 5, 4));
  Write("CUT.DBF", TableWithDeleted(2));
  PutIndex("CUT.CDX", IndexOf(2, 5).substr(0, 700));
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "deep" : "quick");
    workflow_.SetDeepCheck(deep);
    workflow_.CheckRun(dir_.path());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"CUT.DBF Marked 2", "NOINDEX.DBF Unmarked 2",
                                                   "SOUND.DBF Unmarked 2", "STALE.DBF Marked 2"}));
    const std::string damaged = "индекс поврежден: длина файла 700 не кратна 512";
    const std::string stale = "индекс не соответствует таблице: записи 4 нет в теге LIVE";
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "log:CUT.DBF: " + damaged), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "log:STALE.DBF: " + stale), calls.end());
    EXPECT_EQ(list_.Entry(0).Findings, std::vector<std::string>{damaged});
    EXPECT_EQ(list_.Entry(3).Findings, std::vector<std::string>{stale});
    EXPECT_EQ(list_.Entry(2).Index->State, IndexState::kSound);
    EXPECT_EQ(list_.Entry(1).Index->State, IndexState::kAbsent);  // nothing to say
    EXPECT_EQ(workflow_.LastSummary(), kIndexSummary);
  }
}

// Only the deep check computes the keys: a key that is not what its
// expression gives (here a text in quotes) makes the index stale.
TEST_F(IndexTest, TheDeepCheckFindsAKeyItsExpressionDoesNotGive) {
  Write("KEYS.DBF", TableWithDeleted(2));
  PutIndex("KEYS.CDX", IndexOf(2, 5, 0, "X"));
  workflow_.CheckRun(dir_.path());
  EXPECT_EQ(list_.Entry(0).Index->State, IndexState::kSound);
  workflow_.SetDeepCheck(true);
  workflow_.CheckRun(dir_.path());
  EXPECT_EQ(list_.Entry(0).Index->State, IndexState::kStale);
  EXPECT_EQ(list_.Entry(0).Index->Reason,
            "индекс не соответствует таблице: тег IDELETED, запись 1: в индексе ключ «X», по "
            "записи «D»");
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kMarked);
}

// The repair deletes a faulty index under a sound header, after the backup
// question, and nothing else; the platform is reminded to build it anew.
TEST_F(IndexTest, ARepairDeletesAFaultyIndexAlone) {
  const std::string table = Write("STALE.DBF", TableWithDeleted(2));
  const std::string before = sample::ReadFile(table);
  PutIndex("STALE.CDX", IndexOf(2, 5, 5));
  Write("SOUND.DBF", TableWithDeleted(2));
  PutIndex("SOUND.CDX", IndexOf(2, 5));
  int asked = 0;
  State().SetConfirmHandler([&asked] {
    ++asked;
    return ConfirmAnswer::kContinue;
  });
  workflow_.CheckRun(dir_.path());
  list_.SetMarkState(0, MarkState::kMarked);  // the sound one too: it stays as it is
  TakeCalls();
  workflow_.RepairRun();
  EXPECT_EQ(asked, 1);
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "log:SOUND.DBF: Здоров"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "log:STALE.DBF: Удаляю индексный файл (.CDX)"),
            calls.end());
  EXPECT_NE(
      std::find(calls.begin(), calls.end(), std::string("message:") + Workflow::kReindexReminder),
      calls.end());
  EXPECT_FALSE(PathExists(dir_ / "STALE.CDX"));
  EXPECT_TRUE(PathExists(dir_ / "SOUND.CDX"));
  EXPECT_EQ(sample::ReadFile(table), before);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"SOUND.DBF Unmarked 2", "STALE.DBF Unmarked 2"}));
  EXPECT_FALSE(list_.Entry(1).Index.has_value());
}

}  // namespace
}  // namespace talvik::testing
