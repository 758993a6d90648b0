// The batch repair and pack runs over the marked entries of a scanned base.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "tests/workflow/workflow_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/as_nobody.h"
#endif

namespace talvik::testing {
namespace {

using Calls = std::vector<std::string>;

const std::string kRepairDone = "log:Обработка завершена.";
const std::string kPackDone = "log:Упаковка завершена.";
const std::string kReminder = "message:Переиндексируйте базу данных.";

enum class Kind { kRepair, kPack };

struct KindCase {
  Kind kind;
  const char* name;
  std::string closing;
};

const KindCase kKinds[] = {{Kind::kRepair, "repair run", kRepairDone},
                           {Kind::kPack, "pack run", kPackDone}};

class BatchRunTest : public WorkflowTest {
 protected:
  void RunOf(Kind kind) {
    if (kind == Kind::kRepair) {
      workflow_.RepairRun();
    } else {
      workflow_.PackRun();
    }
  }

  // Lists and scans the base, then starts the record of calls afresh.
  void Scan() {
    workflow_.ListDbfFiles(dir_.path());
    TakeCalls();
  }

  // The backup question answers with `answers` in turn, then "continue".
  void AnswerBackupQuestion(std::vector<ConfirmAnswer> answers) {
    State().SetConfirmHandler([this, answers = std::move(answers)] {
      const size_t asked = questions_++;
      return asked < answers.size() ? answers[asked] : ConfirmAnswer::kContinue;
    });
  }

  std::string Bytes(const std::string& name) const { return sample::ReadFile(dir_ / name); }

  // Why the last run left each entry's table as it was ("" where it did not).
  std::vector<std::string> LeftReasons() const {
    std::vector<std::string> reasons;
    for (int i = 0; i < list_.Count(); ++i) reasons.push_back(list_.Entry(i).LeftReason);
    return reasons;
  }

  size_t questions_ = 0;
};

// The lines a repair of FaultyTable() writes: the end mark, then the index.
Calls RepairLines(const std::string& name) {
  return {"log:" + name + ": Добавляю признак конца файла",
          "log:" + name + ": Удаляю индексный файл (.CDX)"};
}

TEST_F(BatchRunTest, RepairRunTakesMarkedAndGrayedEntries) {
  Write("A.DBF", FaultyTable());
  Write("B.DBF", TableWithDeleted(14));
  Write("C.DBF", FaultyTable());
  Scan();
  list_.ToggleMark(2);  // the user leaves C out
  const std::string c_before = Bytes("C.DBF");
  AnswerBackupQuestion({});
  State().StopRequested = true;  // left over: cleared when the run starts

  workflow_.RepairRun();
  Calls expected = {"work:started", "file:A.DBF"};
  for (const std::string& line : RepairLines("A.DBF")) expected.push_back(line);
  expected.insert(expected.end(), {"dispatch", "file:B.DBF", "log:B.DBF: Здоров", "dispatch",
                                   "work:tables-done", kRepairDone, "work:ended", kReminder});
  EXPECT_EQ(TakeCalls(), expected);
  // Counts stay those of the last scan. A repair removes no record: B is
  // as fragmented as before and keeps its mark, and says so.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Grayed 14", "C.DBF Unmarked 0"}));
  EXPECT_EQ(LeftReasons(), (std::vector<std::string>{"", Workflow::kStillFragmentedReason, ""}));
  EXPECT_TRUE(CheckHeader(dir_ / "A.DBF").Consistent());
  EXPECT_EQ(Bytes("C.DBF"), c_before);
  EXPECT_EQ(questions_, 1u);
  const RunReport& report = workflow_.LastRun();
  EXPECT_EQ(report.processed, 2);
  EXPECT_EQ(report.changed, 1);
  EXPECT_TRUE(report.completed);
  EXPECT_FALSE(report.stopped);
}

TEST_F(BatchRunTest, PackRunTakesMarkedAndGrayedEntries) {
  Write("A.DBF", FaultyTable(5));
  Write("B.DBF", TableWithDeleted(12));
  Write("C.DBF", TableWithDeleted(12));
  Scan();
  list_.SetMarkState(2, MarkState::kUnmarked);
  const std::string c_before = Bytes("C.DBF");
  AnswerBackupQuestion({});
  State().ReindexNeeded = true;  // cleared at the start: the reminder is this run's own

  workflow_.PackRun();
  Calls expected = {"work:started", "file:A.DBF"};
  for (const std::string& line : RepairLines("A.DBF")) expected.push_back(line);
  expected.insert(expected.end(),
                  {"log:A.DBF: Удалено 5 пустых фрагментов", "dispatch", "file:B.DBF",
                   "log:B.DBF: Удалено 12 пустых фрагментов", "dispatch", "work:tables-done",
                   kPackDone, "work:ended", kReminder});
  EXPECT_EQ(TakeCalls(), expected);
  // A packed table has no deleted record left.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Unmarked 0",
                                                 "C.DBF Unmarked 12"}));
  EXPECT_EQ(Bytes("C.DBF"), c_before);

  // A new scan shows what the pack left.
  workflow_.ScanAndMark();
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Unmarked 0", "C.DBF Grayed 12"}));
}

// A table changed by a run is measured again, and shown afresh: a repaired
// table's deleted records, which the scan could not count under a header
// that disagreed with the file, are counted now.
TEST_F(BatchRunTest, ARepairedTableIsMeasuredAndCountedAgain) {
  Write("A.DBF", FaultyTable(12));
  Write("B.DBF", FaultyTable(3));
  Write("C.DBF", TableWithDeleted(2));
  Scan();
  ASSERT_FALSE(list_.Entry(0).DeletedCounted());
  EXPECT_EQ(port_.measured, (std::vector<int>{0, 1, 2}));
  port_.measured.clear();
  list_.SetMarkState(2, MarkState::kMarked);
  AnswerBackupQuestion({});

  workflow_.RepairRun();
  EXPECT_EQ(port_.measured, (std::vector<int>{0, 1, 2}));
  // A is as fragmented as it was: it keeps its mark, and says why.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Marked 12", "B.DBF Unmarked 3", "C.DBF Unmarked 2"}));
  EXPECT_EQ(LeftReasons(), (std::vector<std::string>{Workflow::kStillFragmentedReason, "", ""}));
  for (int i = 0; i < list_.Count(); ++i) EXPECT_TRUE(list_.Entry(i).DeletedCounted()) << i;
}

TEST_F(BatchRunTest, ReminderWithNothingMarked) {
  Write("A.DBF", TableWithDeleted(0));
  Scan();

  workflow_.RepairRun();
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "work:tables-done", kRepairDone, "work:ended"}));

  // An earlier repair leaves ReindexNeeded set: every later repair run
  // reminds, even one that takes no table.
  Write("B.DBF", FaultyTable());
  Scan();
  AnswerBackupQuestion({});
  workflow_.RepairRun();
  EXPECT_EQ(TakeCalls().back(), kReminder);
  workflow_.RepairRun();
  EXPECT_EQ(TakeCalls(),
            (Calls{"work:started", "work:tables-done", kRepairDone, "work:ended", kReminder}));

  // A pack run clears it first, so with nothing marked it never reminds.
  workflow_.PackRun();
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "work:tables-done", kPackDone, "work:ended"}));
  EXPECT_FALSE(State().ReindexNeeded);
  workflow_.RepairRun();
  EXPECT_EQ(TakeCalls().back(), "work:ended");
}

// "Отменить" ends the whole run without changing the base, as the question
// says; the log lists every table left as it was, and they keep their marks.
TEST_F(BatchRunTest, DeclinedQuestionEndsTheRunAndListsTheTablesLeft) {
  Write("A.DBF", FaultyTable());
  Write("B.DBF", FaultyTable());
  Write("C.DBF", FaultyTable());
  Scan();
  const std::string before = Bytes("A.DBF") + Bytes("B.DBF") + Bytes("C.DBF");
  AnswerBackupQuestion({ConfirmAnswer::kCancel});

  workflow_.RepairRun();
  EXPECT_EQ(questions_, 1u);
  EXPECT_EQ(Bytes("A.DBF") + Bytes("B.DBF") + Bytes("C.DBF"), before);
  const std::string left = std::string(Workflow::kLeftAsItWasLine);
  EXPECT_EQ(TakeCalls(),
            (Calls{"work:started", "file:A.DBF", "log:A.DBF" + left, "log:B.DBF" + left,
                   "log:C.DBF" + left, "work:tables-done", kRepairDone, "work:ended"}));
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Marked 0", "B.DBF Marked 0", "C.DBF Marked 0"}));
  EXPECT_EQ(LeftReasons(), std::vector<std::string>(3, Workflow::kLeftAsItWasReason));
  EXPECT_EQ(workflow_.LastRun().declined, 3);
  EXPECT_EQ(workflow_.LastRun().changed, 0);
  EXPECT_TRUE(workflow_.LastRun().declined_ended);
}

// A mark the user put on a sound table stays when the run ends before it,
// declined or stopped, in either run.
TEST_F(BatchRunTest, AnEndedRunKeepsTheUsersMarksAhead) {
  for (const KindCase& k : kKinds) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (stop ? ", stopped" : ", declined"));
      TempDir dir;
      FaultyTable().WriteTo(dir / "A.DBF");
      TableWithDeleted(0).WriteTo(dir / "B.DBF");
      FaultyTable().WriteTo(dir / "C.DBF");
      workflow_.ListDbfFiles(dir.path());
      TakeCalls();
      list_.SetMarkState(1, MarkState::kMarked);  // the user's
      workflow_.SetBackupQuestionPending(!stop);
      AnswerBackupQuestion({ConfirmAnswer::kCancel});
      port_.on_dispatch = [this, stop](int n) {
        if (stop && n == 1) State().StopRequested = true;
      };
      RunOf(k.kind);
      port_.on_dispatch = nullptr;
      questions_ = 0;
      EXPECT_EQ(list_.GetMarkState(0), stop ? MarkState::kUnmarked : MarkState::kMarked);
      EXPECT_EQ(list_.GetMarkState(1), MarkState::kMarked);
      EXPECT_EQ(list_.GetMarkState(2), MarkState::kMarked);
      EXPECT_EQ(list_.Entry(1).LeftReason, Workflow::kLeftAsItWasReason);
    }
  }
}

TEST_F(BatchRunTest, DeclinedPackEndsTheRunAndListsTheTablesLeft) {
  Write("A.DBF", FaultyTable(4));
  Write("B.DBF", FaultyTable(4));
  Scan();
  const std::string a_before = Bytes("A.DBF");
  const std::string b_before = Bytes("B.DBF");
  AnswerBackupQuestion({ConfirmAnswer::kCancel, ConfirmAnswer::kCancel});

  workflow_.PackRun();
  EXPECT_EQ(questions_, 1u);
  const std::string left = std::string(Workflow::kLeftAsItWasLine);
  EXPECT_EQ(TakeCalls(), (Calls{"work:started", "file:A.DBF",
                                std::string("log:A.DBF") + kPackSkippedLine, "log:A.DBF" + left,
                                "log:B.DBF" + left, "work:tables-done", kPackDone, "work:ended"}));
  EXPECT_EQ(Bytes("A.DBF"), a_before);
  EXPECT_EQ(Bytes("B.DBF"), b_before);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Marked 0", "B.DBF Marked 0"}));
}

TEST_F(BatchRunTest, StopDuringTheFirstOfThreeMarkedEntries) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) FaultyTable().WriteTo(dir / name);
    workflow_.ListDbfFiles(dir.path());
    TakeCalls();
    workflow_.SetBackupQuestionPending(false);
    // The finish button is honoured right after the first table.
    port_.on_dispatch = [this](int n) {
      if (n == 1) State().StopRequested = true;
    };

    RunOf(k.kind);
    port_.on_dispatch = nullptr;
    const Calls calls = TakeCalls();
    Calls expected = {"work:started", "file:A.DBF"};
    for (const std::string& line : RepairLines("A.DBF")) expected.push_back(line);
    // The tables not reached are named before the closing line.
    const std::string left = Workflow::kLeftAsItWasLine;
    expected.insert(expected.end(), {"dispatch", "log:B.DBF" + left, "log:C.DBF" + left,
                                     "work:tables-done", k.closing, "work:ended", kReminder});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Marked 0", "C.DBF Marked 0"}));
    EXPECT_EQ(LeftReasons(), (std::vector<std::string>{"", Workflow::kLeftAsItWasReason,
                                                       Workflow::kLeftAsItWasReason}));
    EXPECT_TRUE(workflow_.LastRun().stopped);
    EXPECT_EQ(workflow_.LastRun().left_by_stop, 2);
    EXPECT_FALSE(CheckHeader(dir / "B.DBF").Consistent());
  }
}

TEST_F(BatchRunTest, AFileErrorIsTheTablesLineAndTheRunGoesOn) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) FaultyTable().WriteTo(dir / name);
    workflow_.ListDbfFiles(dir.path());
    TakeCalls();
    workflow_.SetBackupQuestionPending(false);
    std::filesystem::remove(dir / "B.DBF");  // deleted since the scan

    RunOf(k.kind);

    Calls expected = {"work:started", "file:A.DBF"};
    for (const std::string& line : RepairLines("A.DBF")) expected.push_back(line);
    expected.insert(expected.end(),
                    {"dispatch", "file:B.DBF", "log:Cannot open file " + (dir / "B.DBF"),
                     "dispatch", "file:C.DBF"});
    for (const std::string& line : RepairLines("C.DBF")) expected.push_back(line);
    expected.insert(expected.end(),
                    {"dispatch", "work:tables-done", k.closing, "work:ended", kReminder});
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_TRUE(CheckHeader(dir / "C.DBF").Consistent());
    // B keeps its mark, and its tip the error.
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Marked 0", "C.DBF Unmarked 0"}));
    EXPECT_EQ(list_.Entry(1).LeftReason, "Cannot open file " + (dir / "B.DBF"));
    EXPECT_EQ(workflow_.LastRun().failed, 1);
    EXPECT_TRUE(workflow_.LastRun().completed);
  }
}

// Something under the name of the copy of packing that is not our leftover
// blocks packing in that directory: said once, and the run goes on with
// everything else, here the repair that comes first.
TEST_F(BatchRunTest, AFileInTheWayOfTheCopyIsSaidOnceAndTheRunGoesOn) {
  Write("A.DBF", TableWithDeleted(12));
  Write("B.DBF", FaultyTable(4));
  Write("C.DBF", TableWithDeleted(15));
  Scan();
  sample::WriteFile(dir_ / kPackTemporaryName, "someone's table");
  for (int i = 0; i < list_.Count(); ++i) list_.SetMarkState(i, MarkState::kMarked);
  workflow_.SetBackupQuestionPending(false);
  const std::string a_before = Bytes("A.DBF");

  workflow_.PackRun();

  int blocked_lines = 0;
  for (const std::string& line : State().Log()) {
    blocked_lines += line == dir_ / kPackTemporaryName + Workflow::kPackBlockedLine;
  }
  EXPECT_EQ(blocked_lines, 1);
  EXPECT_EQ(Bytes("A.DBF"), a_before);
  EXPECT_TRUE(CheckHeader(dir_ / "B.DBF").Consistent()) << "the repair before the pack is made";
  EXPECT_EQ(sample::ReadFile(dir_ / kPackTemporaryName), "someone's table");
  EXPECT_EQ(workflow_.LastRun().refused, 3);
  EXPECT_TRUE(workflow_.LastRun().completed);
  // None was packed: all keep their marks and say what is in the way.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Marked 12", "B.DBF Marked 0", "C.DBF Marked 15"}));
  EXPECT_EQ(LeftReasons(), std::vector<std::string>(
                               3, std::string(kPackTemporaryName) + Workflow::kPackBlockedLine));
}

#ifndef _WIN32
// A folder that takes no new file is said to be one, not taken for a file
// in the way: nothing stands under the copy's name.
TEST_F(BatchRunTest, AFolderThatTakesNoCopyIsSaidToBeOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string path = Write("A.DBF", TableWithDeleted(12));
  const std::string before = Bytes("A.DBF");
  // The table is nobody's, the folder root's: nobody may change the one but
  // add nothing to the other.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);

  const int code = AsNobody([&] {
    Scan();
    workflow_.SetBackupQuestionPending(false);
    workflow_.PackRun();
    const std::string line = State().BaseDirectory + Workflow::kPackFolderNotWritableLine;
    const bool said = std::count(State().Log().begin(), State().Log().end(), line) == 1;
    const bool kept =
        LeftReasons() == std::vector<std::string>{Workflow::kPackFolderNotWritableLine + 2};
    return said && kept ? 0 : 1;
  });
  ::chmod(dir_.path().c_str(), 0755);

  EXPECT_EQ(code, 0) << "the folder was not said to take no copy";
  EXPECT_EQ(Bytes("A.DBF"), before);
  EXPECT_FALSE(PathExists(dir_ / kPackTemporaryName));
}
#endif

// A table whose header cannot be trusted is refused by either run: it keeps
// its mark with the reason the log gave, until the next scan.
TEST_F(BatchRunTest, ARefusedTableKeepsItsMarkUntilTheNextScan) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    Write("A.DBF", FaultyTable());
    Write("B.DBF", sample::TableBuilder().WithRecordLength(20).WithRecords(5).WithCount(-1));
    Scan();
    workflow_.SetBackupQuestionPending(false);

    RunOf(k.kind);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Marked 0"}));
    EXPECT_EQ(LeftReasons(), (std::vector<std::string>{"", kUntrustedHeaderLine + 2}));

    workflow_.ScanAndMark();
    EXPECT_EQ(LeftReasons(), (std::vector<std::string>{"", ""}));
  }
}

TEST_F(BatchRunTest, LeftoverCopyTakenByAnEarlierPackDoesNotEndTheRun) {
  Write("#A.DBF", TableWithDeleted(12));
  Write("C.DBF", TableWithDeleted(12));
  // A failed pack's copy: its header never written. The scan names it and
  // leaves it unmarked; the user marks it all the same.
  sample::WriteFile(dir_ / kPackTemporaryName, std::string(32, '\0') + std::string(40, 'r'));
  Scan();
  EXPECT_EQ(list_.GetMarkState(1), MarkState::kUnmarked);
  list_.ToggleMark(1);
  ASSERT_EQ(Entries(), (std::vector<std::string>{"#A.DBF Grayed 12", "$$$$$$$$.DBF Marked 0",
                                                 "C.DBF Grayed 12"}));

  workflow_.PackRun();

  EXPECT_TRUE(workflow_.LastRun().completed);
  EXPECT_EQ(TakeCalls(),
            (Calls{"work:started", "file:#A.DBF", "log:#A.DBF: Удалено 12 пустых фрагментов",
                   "dispatch", "file:C.DBF", "log:C.DBF: Удалено 12 пустых фрагментов", "dispatch",
                   "work:tables-done", kPackDone, "work:ended", kReminder}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"#A.DBF Unmarked 0", "$$$$$$$$.DBF Unmarked 0",
                                                 "C.DBF Unmarked 0"}));
}

TEST_F(BatchRunTest, CommandsFromInsideTheDispatchAreIgnored) {
  Write("A.DBF", FaultyTable());
  Write("B.DBF", FaultyTable());
  TempDir other;
  FaultyTable().WriteTo(other / "OTHER.DBF");
  Scan();
  workflow_.SetBackupQuestionPending(false);
  port_.on_dispatch = [&](int n) {
    if (n != 1) return;
    workflow_.CheckRun(other.path());
    workflow_.ListDbfFiles(other.path());
    workflow_.ScanAndMark();
    workflow_.RepairRun();
    workflow_.PackRun();
    workflow_.MarkAll();    // would take A again
    workflow_.UnmarkAll();  // would leave B out
  };

  workflow_.RepairRun();
  Calls expected = {"work:started", "file:A.DBF"};
  for (const std::string& line : RepairLines("A.DBF")) expected.push_back(line);
  expected.push_back("dispatch");
  expected.push_back("file:B.DBF");
  for (const std::string& line : RepairLines("B.DBF")) expected.push_back(line);
  expected.insert(expected.end(),
                  {"dispatch", "work:tables-done", kRepairDone, "work:ended", kReminder});
  EXPECT_EQ(TakeCalls(), expected);
  EXPECT_EQ(State().BaseDirectory, dir_.path() + PathSeparator());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Unmarked 0"}));
  EXPECT_FALSE(CheckHeader(other / "OTHER.DBF").Consistent());
}

TEST_F(BatchRunTest, UsersClicksDuringARunDecideTheEntriesAhead) {
  Write("A.DBF", FaultyTable());
  Write("B.DBF", FaultyTable());
  Write("C.DBF", TableWithDeleted(0));
  Scan();
  workflow_.SetBackupQuestionPending(false);
  port_.on_dispatch = [this](int n) {
    if (n != 1) return;
    list_.ToggleMark(1);  // B left out
    list_.ToggleMark(2);  // C taken in
  };

  workflow_.RepairRun();
  const Calls calls = TakeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "file:B.DBF"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "log:C.DBF: Здоров"), 1);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Unmarked 0", "C.DBF Unmarked 0"}));
  EXPECT_FALSE(CheckHeader(dir_ / "B.DBF").Consistent());
}

// What each table's start tells the port: the work, the entry and its place
// among the tables taken. A run counts the marked entries; one the user
// marks while the run works joins the count.
TEST_F(BatchRunTest, EachTableStartsWithItsPlaceInTheScanOrRun) {
  Write("A.DBF", TableWithDeleted(14));
  Write("B.DBF", TableWithDeleted(0));
  Write("C.DBF", TableWithDeleted(12));
  Write("D.DBF", TableWithDeleted(0));
  Scan();
  const auto summary = [this] {
    std::vector<std::string> seen;
    for (const TableStart& start : port_.starts) {
      const char* work = start.work == TableWork::kCheck    ? "check"
                         : start.work == TableWork::kRepair ? "repair"
                                                            : "pack";
      seen.push_back(std::string(work) + " " + FileNameOf(start.path) + " " +
                     std::to_string(start.index) + "/" + std::to_string(start.count) + " " +
                     std::to_string(start.place) + " of " + std::to_string(start.of));
    }
    port_.starts.clear();
    return seen;
  };
  EXPECT_EQ(summary(), (Calls{"check A.DBF 0/4 1 of 4", "check B.DBF 1/4 2 of 4",
                              "check C.DBF 2/4 3 of 4", "check D.DBF 3/4 4 of 4"}));

  // A and C are Grayed; the user marks D while A is packed.
  port_.on_dispatch = [this](int dispatch) {
    if (dispatch == 1) list_.ToggleMark(3);
  };
  workflow_.PackRun();
  EXPECT_EQ(summary(),
            (Calls{"pack A.DBF 0/4 1 of 2", "pack C.DBF 2/4 2 of 3", "pack D.DBF 3/4 3 of 3"}));

  port_.on_dispatch = nullptr;
  list_.ToggleMark(1);
  workflow_.RepairRun();
  EXPECT_EQ(summary(), (Calls{"repair B.DBF 1/4 1 of 1"}));
}

}  // namespace
}  // namespace talvik::testing
