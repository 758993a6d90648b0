// The check run on Windows: the base directory ends with a backslash however
// it was given, and Cyrillic table names come through the listing whole.

#include <gtest/gtest.h>

#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/temp_dir.h"
#include "workflow/workflow.h"

namespace talvik {
namespace {

using sample::TableBuilder;
using testing::TempDir;

// Does nothing on the three port calls, since these tests read their results from the list, the
// state and the workflow.
class QuietPort : public WorkflowPort {
 public:
  void DispatchPendingEvents() override {}
  void ShowWarning(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
};

TEST(WindowsWorkflowTest, BaseDirectoryEndsWithABackslash) {
  TempDir dir;
  TableBuilder().WithRecords(2).WriteTo(dir / "SC12.DBF");
  std::string forward = dir.path();
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  // Four spellings of one directory: backslashes or forward slashes, each with and without a
  // trailing separator.
  for (const std::string& given : {dir.path(), dir.path() + "\\", forward, forward + "/"}) {
    SCOPED_TRACE(given);
    // State, list and workflow are made anew for each spelling, so the count of 1 below can't
    // include entries from an earlier pass.
    WorkingState state;
    FileList list;
    QuietPort port;
    Workflow workflow(list, port, state);
    workflow.CheckRun(given);
    const std::string& base = state.BaseDirectory;
    // Stops the test before back(), which is undefined on an empty string.
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.back(), '\\');
    // Only the end is normalized: a given "C:/t/" is expected as "C:/t" plus a backslash, its
    // inner slashes kept.
    EXPECT_EQ(base.substr(0, base.size() - 1), given.back() == '/' || given.back() == '\\'
                                                   ? given.substr(0, given.size() - 1)
                                                   : given);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(workflow.FullPath(0), base + "SC12.DBF");
    EXPECT_EQ(list.GetMarkState(0), MarkState::kUnmarked);
  }
}

TEST(WindowsWorkflowTest, CyrillicTablesAreListedScannedAndRepaired) {
  TempDir dir;
  const std::string base = dir / "Бухгалтерия 2003";
  std::filesystem::create_directory(testing::FsPath(base));
  TableBuilder().WithRecords(3).WriteTo(base + "\\Счета.DBF");
  // The one faulty table: its header claims 5 records where 3 are written, hence the 2 in the log
  // line expected below.
  TableBuilder().WithRecords(3).WithCount(5).WriteTo(base + "\\журнал.dbf");
  TableBuilder().WithRecords(3).WriteTo(base + "\\Ёлка.DBF");

  WorkingState ws;
  ws.SetConfirmHandler([] { return ConfirmAnswer::kContinue; });
  FileList list;
  QuietPort port;
  Workflow workflow(list, port, ws);
  workflow.CheckRun(base);
  ASSERT_EQ(list.Count(), 3);
  // The expected order ignores letter case: by plain code points "Счета" (U+0421) would come
  // before "журнал" (U+0436).
  EXPECT_EQ(list.Name(0), "Ёлка.DBF");
  EXPECT_EQ(list.Name(1), "журнал.dbf");
  EXPECT_EQ(list.Name(2), "Счета.DBF");
  EXPECT_EQ(list.GetMarkState(1), MarkState::kMarked);

  workflow.RepairRun();
  ASSERT_EQ(workflow.LastRun().changed, 1);
  EXPECT_EQ(ws.Log().front(), base + "\\журнал.dbf: 2 несуществующих записей");
}

}  // namespace
}  // namespace talvik
