// The main window's rules: the last drive and directory restored and
// saved, the first showing's steps and the base chosen in the quick search,
// the errors on the way, and the finish.

#include "ui/common/main_window.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/working_state.h"
#include "tests/ui_common/fakes.h"
#include "tests/workflow/workflow_fixture.h"
#include "ui/common/app_info.h"
#include "ui/common/directory_list.h"

namespace talvik::ui::common {
namespace {

// A drive selector with drives C and D and a directory list, as calls;
// directories under "C:\Gone" do not exist.
class FakeChooser : public DirectoryChooserPort {
 public:
  std::string Drive() const override { return drive; }
  std::string DriveRoot() const override { return Root(drive); }
  // Takes either case and moves only the selector: the directory stays where it was, so any move
  // of the list seen in the calls was made by the window itself. A refused letter leaves no call.
  bool SetDrive(const std::string& letter) override {
    const std::string lower = letter == "C" ? "c" : letter == "D" ? "d" : letter;
    if (lower != "c" && lower != "d") return false;
    drive = lower;
    calls.push_back("drive " + drive);
    return true;
  }
  // Sets the selector from the path's drive and leaves the directory alone.
  void FollowDirectory(const std::string& path) override {
    drive = path.starts_with("D:") ? "d" : "c";
    calls.push_back("follow " + path);
  }
  std::string Directory() const override { return directory; }
  void SetDirectory(const std::string& path) override {
    // Thrown before anything is changed or logged, so a failed move leaves directory, drive and
    // calls as they were. Several tests below rely on that.
    if (path.starts_with("C:\\Gone")) ThrowPathError(path, PathFault::kNotFound);
    directory = path;
    drive = path.starts_with("D:") ? "d" : "c";
    calls.push_back("directory " + path);
  }

  // A remembered directory is returned without a check that it exists; a missing one shows only
  // when SetDirectory is asked to go there.
  std::string DriveDirectory(const std::string& root) const override {
    const auto last = last_on.find(root);
    return last == last_on.end() ? root : last->second;
  }

  static std::string Root(const std::string& letter) { return letter == "d" ? "D:\\" : "C:\\"; }

  // The directory each drive remembers, by root; a root by default.
  std::map<std::string, std::string> last_on;
  std::string drive = "c";
  std::string directory = "C:\\Work";
  Calls calls;
};

// The first showing's own steps, as calls.
class FakeFirstShow : public FirstShowPort {
 public:
  explicit FakeFirstShow(Calls& calls) : calls_(calls) {}
  void Pause(int ms) override { calls_.push_back("pause " + std::to_string(ms)); }
  void StopLogo() override { calls_.push_back("stop logo"); }
  std::optional<std::string> QuickSearch() override {
    calls_.push_back("quick search");
    return chosen;
  }

  // Empty stands for a quick search that ended without a base.
  std::optional<std::string> chosen;

 private:
  // A reference to the test's own list, so that other fakes can write to the same list and the
  // order between them can be checked.
  Calls& calls_;
};

// The window works on the very store and chooser held here, so they must be declared before it,
// and a test may change or reassign them between calls and the window sees the new state.
class MainWindowTest : public talvik::testing::WorkflowTest {
 protected:
  MemoryStore store_;
  FakeChooser chooser_;
  RecordedBoxes boxes_;
  MainWindow window_{workflow_, state_, store_, chooser_};
};

TEST_F(MainWindowTest, CaptionAndTexts) {
  EXPECT_EQ(MainWindow::Caption(), "Гримбол ТАЛВИК. ver." + ProductVersion());
  EXPECT_STREQ(MainWindowDesign::kPrompt, "Выберите каталог содержащий базу данных:");
  EXPECT_STREQ(MainWindowDesign::kCheckCaption, "Проверить базу данных");
  EXPECT_STREQ(MainWindowDesign::kFinishCaption, "Закончить работу");
  // The same 3000 appears as "pause 3000" in the expected steps of the first showing.
  EXPECT_EQ(kStartupPauseMs, 3000);
}

// What is stored, and what restoring does to the chooser.
struct RestoreCase {
  const char* what;
  std::optional<std::string> drive;
  std::optional<std::string> directory;
  Calls calls;
};

// The stored drive counts by its first character, in either case. Moving to another drive also
// takes the list to that drive's root before the stored directory is set; on the drive the list is
// already on, that step is left out. An empty or unknown drive is no error: the directory is
// restored all the same.
TEST_F(MainWindowTest, RestoreSetsTheDriveThenTheDirectory) {
  // Nothing stored: the default drive, "C" on Windows, "/" elsewhere (no
  // drive of the fake's).
  const Calls first_start =
      DefaultDrive() == "C" ? Calls{"drive c", "directory C:\\Base"} : Calls{"directory C:\\Base"};
  const RestoreCase cases[] = {
      {"first start", std::nullopt, "C:\\Base", first_start},
      {"same drive", "c", "C:\\Base", {"drive c", "directory C:\\Base"}},
      {"upper case", "C", "C:\\Base", {"drive c", "directory C:\\Base"}},
      {"the first character",
       "dx",
       "D:\\Base",
       {"drive d", "directory D:\\", "directory D:\\Base"}},
      {"another drive", "d", "D:\\Base", {"drive d", "directory D:\\", "directory D:\\Base"}},
      {"empty drive: passed over", "", "D:\\Base", {"directory D:\\Base"}},
      {"no such drive: passed over", "q", "D:\\Base", {"directory D:\\Base"}},
  };
  for (const RestoreCase& c : cases) {
    store_.values.clear();
    if (c.drive) store_.Set("", "Drive", *c.drive);
    if (c.directory) store_.Set("", "Directory", *c.directory);
    // A new fake puts the list back on C:\Work and empties the calls; otherwise a case that ended
    // on drive D would change what the next one has to do.
    chooser_ = FakeChooser();
    window_.RestoreDriveAndDirectory();
    EXPECT_EQ(chooser_.calls, c.calls) << c.what;
  }

  // A drive without a stored directory: the default directory is used in its place.
  store_.values.clear();
  store_.Set("", "Drive", "c");
  chooser_ = FakeChooser();
  window_.RestoreDriveAndDirectory();
  EXPECT_EQ(chooser_.calls, (Calls{"drive c", "directory " + DefaultDirectory()}));
}

TEST_F(MainWindowTest, SaveWritesTheDriveLetterAndTheDirectory) {
  // The fake's drive turns to "d" along with the path, and that is the letter expected in the
  // store.
  chooser_.SetDirectory("D:\\1C\\Base");
  window_.SaveDriveAndDirectory();
  EXPECT_EQ(store_.Read("", "Drive"), "d");
  EXPECT_EQ(store_.Read("", "Directory"), "D:\\1C\\Base");
  // A failed write must reach the caller as an Error, not be swallowed here.
  store_.fail_writes = true;
  EXPECT_THROW(window_.SaveDriveAndDirectory(), Error);
}

// The first showing: the steps in order, and where the chooser ends.
struct FirstShowCase {
  const char* what;
  std::optional<std::string> chosen;
  Calls calls;
  std::string directory;
  // Stays empty when no base was chosen.
  std::string chosen_base_path;
};

// The quick search comes last of the first showing's own steps, and only its result decides
// whether the chooser is touched. With a base chosen, the selector is first set to the list's
// present directory and then the list moves to the base.
TEST_F(MainWindowTest, FirstShowPausesStopsTheLogoAndOpensOnTheChosenBase) {
  const FirstShowCase cases[] = {
      {"no base", std::nullopt, {"pause 3000", "stop logo", "quick search"}, "C:\\Work", ""},
      {"a base on drive D",
       "D:\\1C\\Trade",
       {"pause 3000", "stop logo", "quick search", "follow C:\\Work", "directory D:\\1C\\Trade"},
       "D:\\1C\\Trade",
       "D:\\1C\\Trade"},
  };
  for (const FirstShowCase& c : cases) {
    chooser_ = FakeChooser();
    Calls calls;
    FakeFirstShow first_show(calls);
    first_show.chosen = c.chosen;
    window_.OnFirstShow(first_show);
    // The first showing and the chooser keep separate logs. Joined this way, the expected calls
    // give the order within each log, not between the two.
    calls.insert(calls.end(), chooser_.calls.begin(), chooser_.calls.end());
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(chooser_.directory, c.directory) << c.what;
    EXPECT_EQ(window_.ChosenBasePath(), c.chosen_base_path) << c.what;
  }
}

// An error in restoring does not stop the showing: it is shown in a box and the first showing's
// steps still run. The second call restores again but skips those steps, so there are three boxes
// while the logo is stopped and the search run only once.
TEST_F(MainWindowTest, EveryShowingRestoresTheFirstAlsoRunsTheFirstShowAndErrorsAreShown) {
  class Placed : public PlacementWindow {
    Screen CurrentScreen() const override { return {}; }
    ShowCmd CurrentShowCmd() const override { return ShowCmd::kNormal; }
    Rect NormalRect() const override { return {0, 0, 330, 343}; }
    void MoveTo(int, int) override {}
    void SetNormalRect(const Rect&) override {}
    void Maximize() override {}
  } placed;
  PlacementRules placement(store_, placed, kMainWindowSection, Sizing::kFixed);
  // The restore of drive and directory hangs on the placement's callback, which is how an error
  // from the chooser comes up inside OnShowing.
  placement.on_restored = [this] { window_.RestoreDriveAndDirectory(); };
  store_.Set("", "Directory", "C:\\Gone");  // a stored directory that is gone
  Calls calls;
  FakeFirstShow first_show(calls);
  first_show.chosen = "C:\\Gone\\Base";  // and a chosen one that went

  EXPECT_FALSE(window_.ShownOnce());
  window_.OnShowing(placement, first_show, boxes_);
  EXPECT_TRUE(window_.ShownOnce());
  window_.OnShowing(placement, first_show, boxes_);
  // The first box took the splash down; no pause is left to wait.
  EXPECT_EQ(calls, (Calls{"stop logo", "quick search"}));
  ASSERT_EQ(boxes_.shown.size(), 3u);  // restore, first show, restore
  const std::string texts[] = {"C:\\Gone: File not found.", "C:\\Gone\\Base: File not found.",
                               "C:\\Gone: File not found."};
  for (size_t i = 0; i < boxes_.shown.size(); ++i) {
    EXPECT_EQ(boxes_.shown[i], (Box{"Talvik", BoxIcon::kError, texts[i]})) << i;
  }
  // Neither missing directory moved the list from where it started.
  EXPECT_EQ(chooser_.directory, "C:\\Work");
}

// A box raised while the splash is still up has to stop the logo first, and the pause is then
// dropped, as the second case shows. When the chosen base is what fails, the pause and the stop
// are already behind, so its box simply comes last and the logo is not stopped twice.
TEST_F(MainWindowTest, TheSplashIsDownBeforeABoxOfTheFirstShowingComesUp) {
  // Boxes, as calls among the first showing's own.
  class BoxesAsCalls : public MessageBoxPort {
   public:
    // Writes to the same list as the first showing's fake; that is what makes the place of a box
    // among the steps visible.
    explicit BoxesAsCalls(Calls& calls) : calls_(calls) {}
    std::string ExecutableName() const override { return "talvik"; }
    void ShowBox(const Box& box) override { calls_.push_back("box " + box.text); }

   private:
    Calls& calls_;
  };
  class Placed : public PlacementWindow {
    Screen CurrentScreen() const override { return {}; }
    ShowCmd CurrentShowCmd() const override { return ShowCmd::kNormal; }
    Rect NormalRect() const override { return {0, 0, 330, 343}; }
    void MoveTo(int, int) override {}
    void SetNormalRect(const Rect&) override {}
    void Maximize() override {}
  } placed;
  // The stored directory, the base chosen, and the steps with the boxes.
  const std::tuple<const char*, const char*, Calls> cases[] = {
      {"C:\\Base", "D:\\Trade", {"pause 3000", "stop logo", "quick search"}},
      {"C:\\Gone", "D:\\Trade", {"stop logo", "box C:\\Gone: File not found.", "quick search"}},
      {"C:\\Base",
       "C:\\Gone\\Base",
       {"pause 3000", "stop logo", "quick search", "box C:\\Gone\\Base: File not found."}},
  };
  for (const auto& [stored, chosen, expected] : cases) {
    // A window of its own for each case: one that has been shown once would not run the first
    // showing again.
    MainWindow window(workflow_, state_, store_, chooser_);
    PlacementRules placement(store_, placed, kMainWindowSection, Sizing::kFixed);
    placement.on_restored = [&window] { window.RestoreDriveAndDirectory(); };
    store_.Set("", "Directory", stored);
    Calls calls;
    FakeFirstShow first_show(calls);
    first_show.chosen = chosen;
    BoxesAsCalls boxes(calls);
    window.OnShowing(placement, first_show, boxes);
    EXPECT_EQ(calls, expected) << stored << " " << chosen;
  }
}

// The selector is set back to the list's directory before the list is moved, so each pick logs a
// "follow" first. Picking D from C:\Work then logs the move to D:\, while the second pick of D
// finds the list there already and logs no move. A pick of the drive the list is on must not throw
// the user out of C:\Work\Base to the root.
TEST_F(MainWindowTest, PickingADriveMovesTheListToItsRootUnlessItIsOnItAlready) {
  // The selector shows the picked drive as the handler runs.
  const auto pick = [this](const std::string& letter) {
    chooser_.drive = letter;
    window_.OnDrivePicked(FakeChooser::Root(letter));
  };
  pick("d");
  pick("d");
  // Called by the test itself, but logged like the window's calls, which is why it appears among
  // the expected ones.
  chooser_.SetDirectory("C:\\Work\\Base");
  pick("c");
  EXPECT_EQ(chooser_.calls, (Calls{"follow C:\\Work", "directory D:\\", "follow D:\\",
                                   "directory C:\\Work\\Base", "follow C:\\Work\\Base"}));
  EXPECT_EQ(chooser_.directory, "C:\\Work\\Base");
}

// A drive that remembers a directory of its own goes back there; to its
// root when that directory is gone.
TEST_F(MainWindowTest, PickingADriveGoesToTheDirectoryItRemembers) {
  // D remembers a directory the fake accepts, C one that it refuses.
  chooser_.last_on = {{"D:\\", "D:\\Bases\\Trade"}, {"C:\\", "C:\\Gone\\Base"}};
  chooser_.drive = "d";
  window_.OnDrivePicked("D:\\");
  EXPECT_EQ(chooser_.directory, "D:\\Bases\\Trade");
  chooser_.calls.clear();
  chooser_.drive = "c";
  window_.OnDrivePicked("C:\\");
  // The attempt at C:\Gone\Base threw before it was logged, so only the follow and the fallback to
  // the root remain.
  EXPECT_EQ(chooser_.calls, (Calls{"follow D:\\Bases\\Trade", "directory C:\\"}));
  EXPECT_EQ(chooser_.directory, "C:\\");
}

// The check scans the directory the chooser holds at that moment and leaves the stop flag clear; a
// table without deleted records is listed as unmarked. Finish then only has to raise the flag.
TEST_F(MainWindowTest, CheckRunsOnTheDirectoryAndFinishAsksToStop) {
  talvik::testing::TableWithDeleted(0).WriteTo(dir_ / "A.DBF");
  chooser_.directory = dir_.path();
  window_.OnCheckClicked();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DBF Unmarked 0"}));
  EXPECT_FALSE(state_.StopRequested);
  window_.OnFinishClicked();
  EXPECT_TRUE(state_.StopRequested);
}

// The base directory was removed after it was chosen: the error, an empty
// file list, and the directory list on what is left of the path.
TEST_F(MainWindowTest, CheckOnARemovedDirectorySaysSoAndMovesTheList) {
  talvik::testing::TableWithDeleted(0).WriteTo(dir_ / "A.DBF");
  chooser_.directory = dir_.path();
  window_.OnCheckClicked();
  // The list must hold an entry first, or its being empty after the failed check would prove
  // nothing.
  ASSERT_EQ(list_.Count(), 1);
  const std::string removed = dir_ / "BASE";
  // Neither BASE nor OLD exists, so the climb has two levels to pass before it reaches the test's
  // directory. Setting the field directly logs no call, which leaves the window's move as the only
  // one expected.
  chooser_.directory = removed + PathSeparator() + "OLD";
  EXPECT_THROW(window_.OnCheckClicked(), Error);
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(chooser_.calls, (Calls{"directory " + dir_.path()}));
}

// An existing directory comes back unchanged, and missing levels are dropped from the end until
// one exists. The root is the end of the climb and must return itself.
TEST(NearestExistingDirectoryTest, ClimbsToWhatIsLeft) {
  talvik::testing::TempDir dir;
  const std::string sep(1, PathSeparator());
  EXPECT_EQ(NearestExistingDirectory(dir.path()), dir.path());
  EXPECT_EQ(NearestExistingDirectory(dir.path() + sep + "a" + sep + "b"), dir.path());
  const std::string root = dir.path().substr(0, RootLength(dir.path()));
  EXPECT_EQ(NearestExistingDirectory(root), root);
}

// The placement is saved only for a visible window. A store that refuses the write costs one box
// and must not keep the window from closing: the modal gate is closed in all three cases.
TEST_F(MainWindowTest, ClosingSavesWhenVisibleAndClosesTheModalGate) {
  class Placed : public PlacementWindow {
    Screen CurrentScreen() const override { return {}; }
    ShowCmd CurrentShowCmd() const override { return ShowCmd::kNormal; }
    Rect NormalRect() const override { return {0, 0, 330, 343}; }
    void MoveTo(int, int) override {}
    void SetNormalRect(const Rect&) override {}
    void Maximize() override {}
  } placed;
  // Visible or not, a store that fails or not: what is saved and shown.
  const std::tuple<bool, bool, bool, size_t> cases[] = {
      {true, false, true, 0}, {false, false, false, 0}, {true, true, false, 1}};
  for (const auto& [visible, fail, saved, boxes] : cases) {
    MemoryStore store;
    store.fail_writes = fail;
    RecordedBoxes shown;
    PlacementRules placement(store, placed, kMainWindowSection, Sizing::kFixed);
    placement.Restore();
    // The gate is state shared by the whole process. It is reopened for each case, so that the
    // check at the end shows this very call closed it.
    ModalGate::SetMainWindowClosed(false);
    window_.OnClosing(placement, visible, shown);
    EXPECT_EQ(store.Contains("TCure", "Visible"), saved);
    EXPECT_EQ(shown.shown.size(), boxes);
    EXPECT_TRUE(ModalGate::MainWindowClosed());
  }
  // Leaves the gate open for the tests that run after this one in the same process.
  ModalGate::SetMainWindowClosed(false);
}

}  // namespace
}  // namespace talvik::ui::common
