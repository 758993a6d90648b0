// The table of the program's windows over a toolkit of stand-ins: what is
// made when, how the windows are bound to one another and to the workflow,
// what the main window's first showing is told, and the end in reverse.

#include "ui/common/desktop_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/working_state.h"
#include "tests/ui_common/fakes.h"
#include "ui/common/placement.h"

namespace talvik::ui::common {
namespace {

// Where the stand-ins record what was done to them.
Calls* recorded = nullptr;
void Record(const std::string& call) { recorded->push_back(call); }

// A window that makes, keeps a placement and is destroyed on the record.
class FakeWindow : private PlacementWindow {
 public:
  explicit FakeWindow(std::string name)
      : name_(std::move(name)), placement_(store_, *this, name_, Sizing::kSizeable) {
    Record("make " + name_);
  }
  ~FakeWindow() override { Record("destroy " + name_); }
  PlacementRules& placement() {
    // Each access leaves an entry, at the start as well as at the end, so one more call of
    // placement() in the program changes the expected lists.
    Record("placement " + name_);
    return placement_;
  }

 private:
  Screen CurrentScreen() const override { return {}; }
  ShowCmd CurrentShowCmd() const override { return ShowCmd::kNormal; }
  Rect NormalRect() const override { return {}; }
  void MoveTo(int, int) override {}
  void SetNormalRect(const Rect&) override {}
  void Maximize() override {}

  // Members are initialised in the order of declaration, and placement_ is built from name_ and
  // store_, so it has to stay below them.
  std::string name_;
  MemoryStore store_;
  PlacementRules placement_;
};

using FakeSteps = FirstShowSteps<std::string>;

struct FakeTray {
  void SetAnimated(bool on) { Record(on ? "tray turns" : "tray still"); }
  void SetToolTip(const std::string& tip) { Record("tray tip '" + tip + "'"); }
};

class FakeMainWindow : public FakeWindow {
 public:
  FakeMainWindow(Workflow&, WorkingState&) : FakeWindow("main") {}
  FakeTray& Tray() { return tray_; }
  // Only kept, never run: the tests call the steps themselves through the public member.
  void SetFirstShowSteps(FakeSteps told) { steps = std::move(told); }
  FakeSteps steps;

 private:
  FakeTray tray_;
};

class FakeLogWindow : public FakeWindow {
 public:
  FakeLogWindow() : FakeWindow("log") {}
  void LogLine(const std::string& line) { Record("log " + line); }
};

class FakeHeaderWindow : public FakeWindow {
 public:
  // FakeProgram overrides no factory for this window, so the template makes it itself, and the
  // constructor's parameters must fit what the template passes.
  explicit FakeHeaderWindow(const FileList&) : FakeWindow("header") {}
};

class FakeFileListWindow : public FakeWindow {
 public:
  FakeFileListWindow(FileList&, Workflow&) : FakeWindow("file list") {}
  // Null is the signal to let go of the header window; it has to come before that window is
  // destroyed.
  void AttachHeaderInfo(FakeHeaderWindow* header) {
    Record(header != nullptr ? "header attached" : "header detached");
  }
  void RefreshHeader() { Record("header refreshed"); }
  void TableMeasured(int index) { Record("measured " + std::to_string(index)); }
};

class FakeConfirmDialog : public FakeWindow {
 public:
  explicit FakeConfirmDialog(WorkingState&) : FakeWindow("confirmation") {}
  ConfirmAnswer Ask() {
    Record("ask");
    return ConfirmAnswer::kContinue;
  }
};

class FakeQuickSearchDialog : public FakeWindow {
 public:
  FakeQuickSearchDialog() : FakeWindow("quick search dialog") {}
  std::optional<std::string> QuickSearch() {
    Record("quick search");
    return "/bases/one";
  }
};

struct FakeSplash {
  static std::vector<std::string> DefaultCandidates() { return {"beside"}; }
  // front() needs a list with at least one entry; DefaultCandidates supplies "beside" when the
  // options name none.
  void Load(const std::vector<std::string>& candidates) { Record("load " + candidates.front()); }
  void ShowLogoInfo() { Record("ShowLogoInfo"); }
  void StopLogo() { Record("StopLogo"); }
};

struct FakeOptions {
  int pause_ms = 3000;
  std::vector<std::string> splash_candidates;
  std::function<void()> during_pause;
  std::function<std::optional<std::string>()> quick_search;
};

class FakeProgram
    : public DesktopProgram<FakeMainWindow, FakeLogWindow, FakeFileListWindow, FakeHeaderWindow,
                            FakeConfirmDialog, FakeQuickSearchDialog, FakeSplash, FakeOptions> {
 public:
  FakeProgram(WorkingState& state, FakeOptions options)
      : DesktopProgram(state, std::move(options), Boxes(), Busy()) {}
  // End has to run here and not in the base's destructor: by then the overrides below, such as
  // DisconnectToolkit, could no longer be reached by a virtual call.
  ~FakeProgram() override { End(); }
  // Lets a test play the workflow's part by calling the port directly.
  DesktopWorkflowPort& desktop() { return port_; }

 private:
  std::unique_ptr<FakeMainWindow> MakeMainWindow() override {
    return std::make_unique<FakeMainWindow>(workflow_, state_);
  }
  std::unique_ptr<FakeConfirmDialog> MakeConfirmDialog() override {
    return std::make_unique<FakeConfirmDialog>(state_);
  }
  void ConnectToolkit() override { Record("toolkit connects"); }
  void DisconnectToolkit() override { Record("toolkit disconnects"); }
  void ShowFileList() override { Record("show file list"); }
  void ShowMainWindow() override { Record("show main window"); }
  // 7 is told apart easily from a default, so a test can see that Exec passes this result on.
  int RunEventLoop() override {
    Record("event loop");
    return 7;
  }

  // Static because the constructor hands it to the base class before any member of FakeProgram
  // exists. The one object is shared by all programs of the process and outlives each of them.
  static RecordedBoxes& Boxes() {
    static RecordedBoxes boxes;
    return boxes;
  }
  static RecordedBusy& Busy() {
    static RecordedBusy busy;
    return busy;
  }
};

class DesktopProgramTest : public ::testing::Test {
 protected:
  DesktopProgramTest() { recorded = &calls_; }
  ~DesktopProgramTest() override {
    // The program goes first, while `recorded` still points at calls_, since its end and its
    // windows' destructors record too.
    program_.reset();
    // Set through a static call, the flag is not tied to this fixture, so it is put back for the
    // next test.
    ModalGate::SetMainWindowClosed(false);
    recorded = nullptr;
  }

  FakeProgram& Start(FakeOptions options = {}) {
    program_ = std::make_unique<FakeProgram>(state_, std::move(options));
    // A separate step after construction, when virtual calls already reach FakeProgram's
    // factories.
    program_->Start();
    return *program_;
  }

  Calls calls_;
  WorkingState state_;
  // Declared after state_, which the program uses and which must outlive it.
  std::unique_ptr<FakeProgram> program_;
};

TEST_F(DesktopProgramTest, WindowsAreMadeInOrderThenBoundThenTheMainWindowShown) {
  Start();
  // Placements are taken up in an order of their own, with the log last, although the log window
  // is made second. The two dialogs' placements are not touched. The main window is shown only
  // after everything is bound.
  EXPECT_EQ(calls_,
            (Calls{"load beside", "ShowLogoInfo", "make main", "make log", "make file list",
                   "make header", "make confirmation", "make quick search dialog",
                   "header attached", "placement main", "placement file list", "placement header",
                   "placement log", "toolkit connects", "show main window"}));
}

TEST_F(DesktopProgramTest, TheWorkflowAndTheWorkingStateReachTheWindows) {
  FakeProgram& program = Start();
  calls_.clear();
  program.desktop().WorkStarted();
  state_.LogLine("a line");
  // A WorkingState with nobody bound to it answers kCancel, so kContinue shows that the question
  // reached the dialog.
  EXPECT_EQ(state_.AskConfirmation(), ConfirmAnswer::kContinue);
  program.desktop().TableMeasured(2);
  program.desktop().TablesDone();
  program.desktop().CheckRunEnded();
  EXPECT_EQ(calls_, (Calls{"tray turns", "log a line", "ask", "measured 2", "tray still",
                           "header refreshed", "show file list"}));
}

TEST_F(DesktopProgramTest, TheFirstShowingIsToldThePauseTheSplashAndTheQuickSearch) {
  FakeOptions options;
  options.pause_ms = 25;
  options.splash_candidates = {"here"};
  FakeProgram& program = Start(std::move(options));
  // The options' candidates replace the splash's own "beside", and loading comes before any window
  // is made.
  EXPECT_EQ(calls_.front(), "load here");
  const FakeSteps& steps = program.main_window().steps;
  EXPECT_EQ(steps.pause_ms, 25);
  calls_.clear();
  steps.stop_logo();
  EXPECT_EQ(steps.quick_search(), "/bases/one");
  EXPECT_EQ(calls_, (Calls{"StopLogo", "quick search"}));
}

TEST_F(DesktopProgramTest, AQuickSearchOfTheOptionsTakesTheDialogsPlace) {
  FakeOptions options;
  options.quick_search = [] { return std::optional<std::string>("/bases/two"); };
  FakeProgram& program = Start(std::move(options));
  calls_.clear();
  EXPECT_EQ(program.main_window().steps.quick_search(), "/bases/two");
  // Neither the call nor the answer went through the dialog, which would have recorded "quick
  // search".
  EXPECT_TRUE(calls_.empty());
}

TEST_F(DesktopProgramTest, TheEventLoopRunsWhileTheMainWindowIsOpen) {
  FakeProgram& program = Start();
  calls_.clear();
  EXPECT_EQ(program.Exec(), 7);
  EXPECT_EQ(calls_, (Calls{"event loop"}));
}

TEST_F(DesktopProgramTest, TheEndSavesPlacementsUnbindsAndDestroysInReverse) {
  Start();
  calls_.clear();
  // Destroying the program runs End, then the destructors of the windows.
  program_.reset();
  // Placements are saved while every window still exists, and the ties are cut before the first
  // window goes. The destroy entries mirror the make entries of the start: quick search dialog
  // first, main window last.
  EXPECT_EQ(calls_, (Calls{"placement main", "placement log", "placement file list",
                           "placement header", "toolkit disconnects", "tray still", "tray tip ''",
                           "header detached", "destroy quick search dialog", "destroy confirmation",
                           "destroy header", "destroy file list", "destroy log", "destroy main"}));
}

}  // namespace
}  // namespace talvik::ui::common
