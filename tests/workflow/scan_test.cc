// The check run, the listing of a base directory and the check-and-mark scan,
// on real directories of tables built by the sample builder.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "tests/workflow/workflow_fixture.h"

namespace talvik::testing {
namespace {

using sample::TableBuilder;
using Calls = std::vector<std::string>;

const std::string kHeaderText = kHeaderFaultSummary;
const std::string kFragmentationText = kFragmentationSummary;

class ScanTest : public WorkflowTest {};

TEST_F(ScanTest, SummaryTextsAreExact) {
  // Carriage returns are part of the texts.
  EXPECT_EQ(kHeaderText,
            "Обнаружены файлы с нарушениями\rв структуре заголовка!\r"
            "Нажмите кнопку \"Исправить файлы\"\r");
  EXPECT_EQ(kFragmentationText,
            "Обнаружены файлы с фрагментацией\rНажмите кнопку \"Упаковать файлы\"");
}

TEST_F(ScanTest, ListsDbfNamesInAnyCaseAndSubdirectoriesToo) {
  for (const char* name : {"x.dbf", "Y.DbF", "Z.DBF", "журнал.Dbf"}) {
    Write(name, TableWithDeleted(0));
  }
  for (const char* name : {"notes.txt", "a.dbf.bak", "dbf", "b.dbx", "c.cdx"}) {
    Write(name, TableWithDeleted(0));
  }
  std::filesystem::create_directory(dir_ / "other");

  workflow_.ListDbfFiles(dir_.path());
  EXPECT_EQ(State().BaseDirectory, dir_.path() + PathSeparator());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"x.dbf Unmarked 0", "Y.DbF Unmarked 0",
                                                 "Z.DBF Unmarked 0", "журнал.Dbf Unmarked 0"}));
  EXPECT_EQ(workflow_.FullPath(0), dir_ / "x.dbf");

  // A subdirectory whose name matches is listed as well, and the scan then
  // finds it cannot be opened, as any such table: not checked, and said why.
  std::filesystem::create_directory(dir_ / "SUB.DBF");
  workflow_.ListDbfFiles(dir_.path() + PathSeparator());
  // The separator is appended once only.
  EXPECT_EQ(State().BaseDirectory, dir_.path() + PathSeparator());
  ASSERT_EQ(list_.Count(), 5);
  EXPECT_EQ(list_.Name(0), "SUB.DBF");
  EXPECT_EQ(list_.Entry(0).CheckError, "Cannot open file " + (dir_ / "SUB.DBF"));
  EXPECT_EQ(workflow_.LastUnchecked(), 1);
}

// What an interrupted pack leaves beside its table is no table: it gets its
// own line and no mark. A table that only bears the copy's name is checked.
TEST_F(ScanTest, AnInterruptedPacksCopyIsNamedNotMarked) {
  Write("A.DBF", TableWithDeleted(0));
  const std::string copy = dir_ / "$$$$$$$$.DBF";
  sample::WriteFile(copy, std::string(32, '\0') + "records of a pack that was killed");
  workflow_.CheckRun(dir_.path());
  ASSERT_EQ(list_.Count(), 2);
  EXPECT_EQ(list_.Name(0), "$$$$$$$$.DBF");
  EXPECT_TRUE(list_.Entry(0).PackLeftover);
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kUnmarked);
  EXPECT_EQ(list_.Entry(0).Findings, std::vector<std::string>{kPackLeftoverText});
  EXPECT_EQ(State().Log(), std::vector<std::string>{copy + ": " + kPackLeftoverText});
  EXPECT_EQ(workflow_.LastSummary(), "");

  // A faulty table under that name is a table like any other.
  Write("$$$$$$$$.DBF", FaultyTable(0));
  workflow_.CheckRun(dir_.path());
  EXPECT_FALSE(list_.Entry(0).PackLeftover);
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kMarked);
}

// A table that a pack killed between its two renames left aside, its own
// name free, is named with the name to give it back; one beside its table
// is not (that pack went through).
TEST_F(ScanTest, ATableLeftAsideByAKilledPackIsNamed) {
  Write("SC1.DBF.$$$", TableWithDeleted(0));
  Write("SC2.DBF", TableWithDeleted(0));
  Write("SC2.DBF.$$$", TableWithDeleted(0));
  workflow_.CheckRun(dir_.path());
  EXPECT_EQ(Entries(), std::vector<std::string>{"SC2.DBF Unmarked 0"});
  EXPECT_EQ(State().Log(),
            std::vector<std::string>{dir_ / "SC1.DBF.$$$" + Workflow::kLeftAsideLine + "SC1.DBF"});
}

// A base directory removed since it was chosen: the command ends with the
// error, the list emptied, nothing scanned.
TEST_F(ScanTest, AGoneDirectoryEndsTheCheckWithItsError) {
  Write("A.DBF", TableWithDeleted(0));
  workflow_.ListDbfFiles(dir_.path());
  ASSERT_EQ(list_.Count(), 1);
  const std::string gone = dir_ / "gone";
  try {
    workflow_.CheckRun(gone);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + gone + PathSeparator());
  }
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_FALSE(workflow_.Busy());
}

TEST_F(ScanTest, MarksByHeaderAndDeletedCount) {
  Write("EMPTY.DBF", TableWithDeleted(0, 0));
  Write("TEN.DBF", TableWithDeleted(10));
  Write("ELEVEN.DBF", TableWithDeleted(11));
  Write("FAULTY.DBF", FaultyTable(0));
  Write("FAULTY30.DBF", FaultyTable(30));  // its deleted records are not counted
  Write("TAIL.DBF", TableWithDeleted(12).WithTail("xyz"));

  workflow_.ListDbfFiles(dir_.path());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ELEVEN.DBF Grayed 11", "EMPTY.DBF Unmarked 0",
                                                 "FAULTY.DBF Marked 0", "FAULTY30.DBF Marked 0",
                                                 "TAIL.DBF Marked 0", "TEN.DBF Unmarked 10"}));
  EXPECT_EQ(workflow_.LastSummary(), kHeaderText + kFragmentationText);
}

TEST_F(ScanTest, UntrustedHeadersAreMarkedAndTheScanGoesOn) {
  const std::string sound = TableWithDeleted(0).Bytes();
  sample::WriteFile(dir_ / "A_SHORT.DBF", sound.substr(0, 20));
  sample::WriteFile(dir_ / "B_EMPTY.DBF", "");
  Write("C_ZERO_LENGTH.DBF", TableWithDeleted(2).WithRecordLengthField(0));
  Write("D_HEADER_TOO_LONG.DBF", TableWithDeleted(2).WithHeaderLength(60000));
  Write("E_NEGATIVE.DBF", TableWithDeleted(2).WithCount(-1));
  Write("F_FRAGMENTED.DBF", TableWithDeleted(15));

  workflow_.ListDbfFiles(dir_.path());
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "A_SHORT.DBF Marked 0", "B_EMPTY.DBF Marked 0",
                           "C_ZERO_LENGTH.DBF Marked 0", "D_HEADER_TOO_LONG.DBF Marked 0",
                           "E_NEGATIVE.DBF Marked 0", "F_FRAGMENTED.DBF Grayed 15"}));
  EXPECT_EQ(workflow_.LastSummary(), kHeaderText + kFragmentationText);
}

// A table past the 2 GB limit of the format cannot be repaired or packed:
// it takes no mark, and the summary says so rather than sending the user to
// the repair.
TEST_F(ScanTest, ATablePastTheSizeLimitTakesNoMarkAndIsSaidApart) {
  for (const bool with_fault : {false, true}) {
    SCOPED_TRACE(with_fault);
    TempDir dir;
    TableWithDeleted(2).WriteTo(dir / "BIG.DBF");
    std::filesystem::resize_file(FsPath(dir / "BIG.DBF"), kMaxTableLength + 1);  // sparse
    if (with_fault) FaultyTable().WriteTo(dir / "A.DBF");
    workflow_.ListDbfFiles(dir.path());
    const std::vector<std::string> expected =
        with_fault ? std::vector<std::string>{"A.DBF Marked 0", "BIG.DBF Unmarked 0"}
                   : std::vector<std::string>{"BIG.DBF Unmarked 0"};
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(list_.Entry(with_fault ? 1 : 0).Measured->Problem, HeaderProblem::kTableTooLarge);
    EXPECT_EQ(workflow_.LastSummary(), (with_fault ? kHeaderText : "") + kTooLargeSummary);
  }
}

TEST_F(ScanTest, SummaryBoxComesWhileBusyAndOnlyWhenSomethingIsFound) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, TableBuilder>> tables;
    std::string summary;  // empty: no box at all
  };
  const Case cases[] = {
      {"nothing found", {{"A.DBF", TableWithDeleted(10)}}, ""},
      {"only fragmentation", {{"A.DBF", TableWithDeleted(11)}}, kFragmentationText},
      {"only faulty headers", {{"A.DBF", FaultyTable()}}, kHeaderText},
      {"both, header lines first",
       {{"A.DBF", TableWithDeleted(20)}, {"B.DBF", FaultyTable()}},
       kHeaderText + kFragmentationText},
      {"no tables at all", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Calls expected = {"work:started"};
    for (const auto& [name, table] : c.tables) {
      table.WriteTo(dir / name);
      expected.insert(expected.end(), {std::string("file:") + name, "dispatch"});
    }
    if (!c.summary.empty()) expected.push_back("warning:" + c.summary);
    expected.insert(expected.end(), {"work:tables-done", "work:ended"});

    workflow_.ListDbfFiles(dir.path());
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_EQ(workflow_.LastSummary(), c.summary);
  }
}

TEST_F(ScanTest, SecondScanMarksFromScratch) {
  const std::string fragmented = Write("A.DBF", TableWithDeleted(14));
  Write("B.DBF", TableWithDeleted(2));
  workflow_.ListDbfFiles(dir_.path());
  ASSERT_EQ(Entries(), (std::vector<std::string>{"A.DBF Grayed 14", "B.DBF Unmarked 2"}));

  TableWithDeleted(3).WriteTo(fragmented);
  list_.ToggleMark(1);           // marked by hand
  State().StopRequested = true;  // left over: cleared when the scan starts
  workflow_.ScanAndMark();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Unmarked 3", "B.DBF Unmarked 2"}));
  EXPECT_EQ(TakeCalls().back(), "work:ended");  // and no summary box
}

TEST_F(ScanTest, CheckRunArmsTheBackupQuestionAndShowsTheList) {
  Write("A.DBF", FaultyTable());
  workflow_.SetBackupQuestionPending(false);
  workflow_.CheckRun(dir_.path());
  EXPECT_TRUE(workflow_.BackupQuestionPending());
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "file:A.DBF", "dispatch", "warning:" + kHeaderText,
                                "work:tables-done", "work:ended", "check-run:ended"}));
}

TEST_F(ScanTest, StopEndsTheScanAfterTheFileInHand) {
  Write("A.DBF", FaultyTable());
  Write("B.DBF", TableWithDeleted(20));
  Write("C.DBF", FaultyTable());
  list_.AddFileName("A.DBF");
  list_.AddFileName("B.DBF");
  list_.AddFileName("C.DBF");
  list_.SetMarkState(1, MarkState::kMarked);
  list_.SetDeletedCount(1, 5);
  State().BaseDirectory = dir_.path() + PathSeparator();
  port_.on_dispatch = [this](int n) {
    if (n == 1) State().StopRequested = true;
  };

  workflow_.ScanAndMark();
  // The rest keep what they had; the summary tells of the files scanned.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Marked 0", "B.DBF Marked 5", "C.DBF Unmarked 0"}));
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "file:A.DBF", "dispatch", "warning:" + kHeaderText,
                                "work:tables-done", "work:ended"}));
}

TEST_F(ScanTest, AnEntryThatCannotBeOpenedIsNotCheckedAndTheScanGoesOn) {
  Write("A.DBF", TableWithDeleted(12));
  std::filesystem::create_directory(dir_ / "B.DBF");
  Write("C.DBF", FaultyTable());
  for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) list_.AddFileName(name);
  for (int i = 0; i < 3; ++i) {
    list_.SetMarkState(i, MarkState::kMarked);
    list_.SetDeletedCount(i, 7);
  }
  State().BaseDirectory = dir_.path() + PathSeparator();
  workflow_.SetBackupQuestionPending(false);

  workflow_.ScanAndMark();

  // The directory is no table: no mark, no measurement, and why.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Grayed 12", "B.DBF Unmarked 0", "C.DBF Marked 0"}));
  EXPECT_EQ(list_.Entry(1).CheckError, "Cannot open file " + (dir_ / "B.DBF"));
  EXPECT_FALSE(list_.Entry(1).Measured);
  EXPECT_TRUE(list_.Entry(2).CheckError.empty());
  EXPECT_EQ(workflow_.LastUnchecked(), 1);
  const std::string summary = kHeaderText + kFragmentationText + "\r" + kUncheckedSummary + "1";
  EXPECT_EQ(workflow_.LastSummary(), summary);
  // The log names it and says why, not only the summary's count.
  const std::string unchecked = "log:B.DBF: не проверена: Cannot open file " + (dir_ / "B.DBF");
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "file:A.DBF", "dispatch", "file:B.DBF", unchecked,
                                "dispatch", "file:C.DBF", "dispatch", "warning:" + summary,
                                "work:tables-done", "work:ended"}));
  EXPECT_FALSE(workflow_.Busy());

  // A front end that names such tables in its own report is not told twice.
  workflow_.SetLogEntryFindings(false);
  workflow_.ScanAndMark();
  const Calls quiet = TakeCalls();
  EXPECT_EQ(std::count(quiet.begin(), quiet.end(), unchecked), 0);
  EXPECT_EQ(workflow_.LastUnchecked(), 1);
  workflow_.SetLogEntryFindings(true);

  // A check run goes on to show the file list.
  workflow_.CheckRun(dir_.path());
  EXPECT_TRUE(workflow_.BackupQuestionPending());
  EXPECT_EQ(TakeCalls().back(), "check-run:ended");
}

TEST_F(ScanTest, CommandsFromInsideTheDispatchAreIgnored) {
  Write("A.DBF", TableWithDeleted(12));
  Write("B.DBF", FaultyTable());
  TempDir other;
  TableWithDeleted(0).WriteTo(other / "OTHER.DBF");
  bool busy_inside = false;
  port_.on_dispatch = [&](int n) {
    if (n != 1) return;
    busy_inside = workflow_.Busy();
    workflow_.CheckRun(other.path());
    workflow_.ListDbfFiles(other.path());
    workflow_.ScanAndMark();
    workflow_.MarkAll();
    workflow_.UnmarkAll();
    workflow_.RepairRun();
    workflow_.PackRun();
  };

  workflow_.ListDbfFiles(dir_.path());
  EXPECT_TRUE(busy_inside);
  EXPECT_FALSE(workflow_.Busy());
  EXPECT_EQ(State().BaseDirectory, dir_.path() + PathSeparator());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Grayed 12", "B.DBF Marked 0"}));
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "file:A.DBF", "dispatch", "file:B.DBF", "dispatch",
                                "warning:" + kHeaderText + kFragmentationText, "work:tables-done",
                                "work:ended"}));
  EXPECT_TRUE(State().Log().empty());

  // Outside a loop the same commands work.
  workflow_.MarkAll();
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kMarked);
  workflow_.UnmarkAll();
  EXPECT_EQ(list_.GetMarkState(1), MarkState::kUnmarked);
}

TEST_F(ScanTest, UsersClickDuringTheScanIsKeptUntilTheScanReachesTheEntry) {
  Write("A.DBF", TableWithDeleted(0));
  Write("B.DBF", TableWithDeleted(0));
  port_.on_dispatch = [this](int n) {
    if (n == 1) {
      list_.ToggleMark(0);  // already scanned: the click stays
      list_.ToggleMark(1);  // still to come: the scan marks it afresh
    }
  };
  workflow_.ListDbfFiles(dir_.path());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Marked 0", "B.DBF Unmarked 0"}));
}

}  // namespace
}  // namespace talvik::testing
