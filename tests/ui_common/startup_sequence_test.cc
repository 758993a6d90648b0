// The start-up order and the end of the program, as the toolkit sees them
// through its port; the log lines and the backup question on their way to
// the windows.

#include "ui/common/startup_sequence.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/error.h"
#include "engine/working_state.h"
#include "tests/ui_common/fakes.h"
#include "ui/common/desktop_port.h"
#include "ui/common/placement.h"

namespace talvik::ui::common {
namespace {

const char* NameOf(ProgramWindow window) {
  switch (window) {
    case ProgramWindow::kMain:
      return "main";
    case ProgramWindow::kLog:
      return "log";
    case ProgramWindow::kFileList:
      return "file list";
    case ProgramWindow::kHeader:
      return "header";
    case ProgramWindow::kConfirm:
      return "confirmation";
    case ProgramWindow::kQuickSearch:
      return "quick search dialog";
  }
  return "?";
}

// The workflow's port of the fake toolkit, on a clock the test moves; its
// dispatches are calls.
class FakeDesktopPort : public DesktopWorkflowPort {
 public:
  // The clock captures this and reads now at each call, so a test that adds to now moves the time
  // the base class measures with.
  FakeDesktopPort(MessageBoxPort& boxes, RecordedBusy& busy, Calls& calls)
      : DesktopWorkflowPort(boxes, busy, [this] { return now; }) {
    busy.on_dispatch = [&calls] { calls.push_back("dispatch"); };
  }

  std::chrono::steady_clock::time_point now{};
};

// Every window of the fake toolkit has a placement; the ones shown before
// the end are saved then.
class FakeToolkit : public ProgramPort, public PlacementWindow {
 public:
  // The entries of kPlacedWindows each get their own rules and section, but share one store and
  // take the toolkit itself as their window. So whether a window was shown is kept per window,
  // while the geometry is the same for all.
  FakeToolkit() {
    for (const PlacedWindow& placed : kPlacedWindows) {
      placements[placed.window] =
          std::make_unique<PlacementRules>(store, *this, placed.section, Sizing::kSizeable);
    }
  }

  void LoadSplash() override { calls.push_back("load splash"); }
  void ShowLogoInfo() override { calls.push_back("ShowLogoInfo"); }
  void Create(ProgramWindow window) override {
    calls.push_back(std::string("create ") + NameOf(window));
  }
  void ConnectWindows() override { calls.push_back("connect"); }
  void DisconnectWindows() override { calls.push_back("disconnect"); }
  DesktopWorkflowPort& DesktopPort() override { return desktop; }
  void LogLine(const std::string& line) override { calls.push_back("log " + line); }
  // kContinue differs from the kCancel that the working state gives once the windows are
  // disconnected, so the answer alone tells whether the question got here.
  ConfirmAnswer AskConfirmation() override {
    calls.push_back("confirm");
    return ConfirmAnswer::kContinue;
  }
  // The gate is read before close_at_show shuts it, so "show, gate closed" means that it was
  // already shut when the call came in.
  void ShowMainWindow() override {
    calls.push_back(ModalGate::MainWindowClosed() ? "show, gate closed" : "show");
    if (close_at_show) ModalGate::SetMainWindowClosed(true);
  }
  // at() throws for a window without a placement, where operator[] would add an empty entry.
  PlacementRules& PlacementOf(ProgramWindow window) override {
    calls.push_back(std::string("placement ") + NameOf(window));
    return *placements.at(window);
  }
  void Destroy(ProgramWindow window) override {
    calls.push_back(std::string("destroy ") + NameOf(window));
  }

  Screen CurrentScreen() const override { return {}; }
  ShowCmd CurrentShowCmd() const override { return ShowCmd::kNormal; }
  Rect NormalRect() const override { return {1, 2, 3, 4}; }
  void MoveTo(int, int) override {}
  void SetNormalRect(const Rect&) override {}
  void Maximize() override {}

  MemoryStore store;
  std::map<ProgramWindow, std::unique_ptr<PlacementRules>> placements;
  bool close_at_show = false;
  Calls calls;
  RecordedBoxes boxes;
  RecordedBusy busy;
  // Declared after boxes, busy and calls because its constructor takes references to them and sets
  // a handler in busy. In the same way store stands before the placements that refer to it.
  FakeDesktopPort desktop{boxes, busy, calls};
};

class StartupSequenceTest : public ::testing::Test {
 protected:
  // The gate is static state that outlives a test. Leaving it shut, as the last test below does,
  // would carry over into whatever runs next in the process.
  void TearDown() override { ModalGate::SetMainWindowClosed(false); }

  WorkingState state_;
  FakeToolkit toolkit_;
  RecordedBoxes boxes_;
  StartupSequence program_{state_, toolkit_, boxes_};
};

TEST_F(StartupSequenceTest, StartUpInItsOrder) {
  // Start has to open the gate again before it shows the main window; otherwise the last call
  // recorded would be "show, gate closed".
  ModalGate::SetMainWindowClosed(true);  // left from an earlier program
  program_.Start();
  EXPECT_EQ(toolkit_.calls, (Calls{"load splash", "ShowLogoInfo", "create main", "create log",
                                   "create file list", "create header", "create confirmation",
                                   "create quick search dialog", "connect", "show"}));
  toolkit_.calls.clear();
  state_.LogLine("first");
  EXPECT_EQ(state_.AskConfirmation(), ConfirmAnswer::kContinue);
  EXPECT_EQ(toolkit_.calls, (Calls{"log first", "confirm"}));
}

TEST_F(StartupSequenceTest, TheEndSavesThePlacementsThenUndoesTheStartInReverse) {
  program_.Start();
  // Restore marks a window as shown, and a save at the end writes nothing without that mark. Main
  // and the file list are left unmarked for contrast.
  toolkit_.placements.at(ProgramWindow::kLog)->Restore();  // shown
  toolkit_.placements.at(ProgramWindow::kHeader)->Restore();
  toolkit_.calls.clear();
  program_.End();
  // The placements are asked for while the windows still exist and are connected. The destroy
  // calls then mirror the create calls, from the quick search dialog back to main.
  EXPECT_EQ(toolkit_.calls,
            (Calls{"placement main", "placement log", "placement file list", "placement header",
                   "disconnect", "destroy quick search dialog", "destroy confirmation",
                   "destroy header", "destroy file list", "destroy log", "destroy main"}));
  // Only the windows shown wrote anything, as having been visible.
  for (const PlacedWindow& placed : kPlacedWindows) {
    const bool shown =
        placed.window == ProgramWindow::kLog || placed.window == ProgramWindow::kHeader;
    // A save at the end writes "1" where one on close writes "0"; a section that was never saved
    // has no value at all, hence nullopt.
    EXPECT_EQ(toolkit_.store.Read(placed.section, "Visible"),
              shown ? std::optional<std::string>("1") : std::nullopt)
        << placed.section;
  }
  // The windows hear no more of the working state.
  toolkit_.calls.clear();
  state_.LogLine("late");
  EXPECT_EQ(state_.AskConfirmation(), ConfirmAnswer::kCancel);
  EXPECT_TRUE(toolkit_.calls.empty());
  // Once is enough.
  program_.End();
  EXPECT_TRUE(toolkit_.calls.empty());
}

// From the start to the end, the engine's progress on a table in hand lets
// events run, at most once a dispatch interval.
TEST_F(StartupSequenceTest, ProgressLetsEventsRunFromTheStartToTheEnd) {
  const auto report_after = [this](std::chrono::milliseconds wait) {
    toolkit_.desktop.now += wait;
    state_.ReportProgress(1, 2);
  };
  program_.Start();
  toolkit_.calls.clear();
  toolkit_.desktop.FileStarted(TableStart{});
  report_after(kLiveDispatchInterval);
  // The report before this one came a full interval on and dispatched. This one is half an
  // interval later and is held back; the next brings the time since the last dispatch to a full
  // interval and dispatches again. Three reports, two dispatches.
  report_after(kLiveDispatchInterval / 2);
  report_after(kLiveDispatchInterval / 2);
  EXPECT_EQ(toolkit_.calls, (Calls{"dispatch", "dispatch"}));

  program_.End();
  toolkit_.calls.clear();
  report_after(kLiveDispatchInterval * 2);
  EXPECT_TRUE(toolkit_.calls.empty());
}

TEST_F(StartupSequenceTest, AFailingSaveIsShownAndTheEndGoesOn) {
  program_.Start();
  // Marks every window as shown, so that each one tries to save, fails and shows one box of its
  // own.
  for (auto& [window, placement] : toolkit_.placements) placement->Restore();
  toolkit_.store.fail_writes = true;
  program_.End();
  ASSERT_EQ(boxes_.shown.size(), kPlacedWindows.size());
  EXPECT_EQ(boxes_.shown[0].text, "Failed to set data for 'Flags'");  // "'" sorts before "."
  EXPECT_EQ(toolkit_.calls.back(), "destroy main");
}

TEST_F(StartupSequenceTest, AProgramNeverStartedEndsWithoutAWord) {
  program_.End();
  EXPECT_TRUE(toolkit_.calls.empty());
}

TEST_F(StartupSequenceTest, TheEventLoopRunsOnlyWhileTheMainWindowIsOpen) {
  // Exec can return 7 only by running the loop, so the 0 further down tells that the loop was
  // skipped.
  const auto loop = [] { return 7; };
  program_.Start();
  EXPECT_EQ(program_.Exec(loop), 7);

  FakeToolkit closing;
  // The gate is shut from within ShowMainWindow, after Start has opened it. Shutting it before
  // Start would not do, as Start opens it again.
  closing.close_at_show = true;  // closed during start-up
  StartupSequence program(state_, closing, boxes_);
  program.Start();
  EXPECT_EQ(program.Exec(loop), 0);
}

}  // namespace
}  // namespace talvik::ui::common
