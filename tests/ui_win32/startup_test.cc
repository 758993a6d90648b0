// Start-up and the end of the program: the splash library (the program's
// own, one that records its calls, one with StopLogo alone, none), the
// placement and the last drive and directory across a restart, the
// defaults of a first start, a stored directory that is gone, a base chosen
// in the quick search, and the event loop ending with the main window.

#include <filesystem>

#include "tests/ui_win32/win32_ui_fixture.h"
#include "text/wide_text.h"
#include "ui/common/app_info.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

// Starts and ends the whole program and checks what shows from outside: windows, stored settings,
// boxes and timing. A test fills in StartupOptions, calls StartProgram and compares; the
// during_pause hook lets it look around in the middle of start-up, when the splash is up and the
// main window still hidden. Recorder reads the call counters of a recording splash library that
// the program loads too. Tests of a restart call EndProgram, which makes the program store its
// settings, before they read those settings or start again.
constexpr int kShortPauseMs = 60;

bool SplashVisible() {
  // Searches by window class with any title; a splash window that is missing and one that is
  // hidden both count as not visible.
  HWND splash = FindWindowW(L"TalvikxSplash", nullptr);
  return splash != nullptr && IsWindowVisible(splash);
}

RECT WindowRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Writes the four edges in the form the settings use, not a size: a window at 500, 100 that is 300
// wide and 350 high gives "500,100,800,450".
std::string Encoded(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// The counters of a recording splash library.
class Recorder {
 public:
  // Loading a library that is already in the process yields the same module, so this object and
  // the program share one set of counters. Its own reference also keeps the library, and with it
  // the counts, in memory after the program lets go.
  explicit Recorder(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {}
  ~Recorder() {
    // Gives back only the reference taken in the constructor; a failed load has none.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  // Gives -1 for a name the library does not export, which no real count can equal. Tests assert
  // loaded() before they call this.
  int Get(const char* name) const {
    using Counter = int (*)();
    FARPROC found = GetProcAddress(module_, name);
    return found == nullptr ? -1 : reinterpret_cast<Counter>(reinterpret_cast<void (*)()>(found))();
  }

 private:
  HMODULE module_;
};

TEST_F(Win32UiTest, TheSplashIsUpDuringThePauseAndDownBeforeTheMainWindowShows) {
  StartupOptions options = QuietOptions();
  options.pause_ms = kShortPauseMs;
  options.splash_candidates = {SplashLibraryPath()};
  // Both flags start as false, so the test also fails if the hook never runs.
  bool splash_during_pause = false;
  bool main_window_hidden_during_pause = false;
  options.during_pause = [&] {
    splash_during_pause = SplashVisible();
    // Uses the fixture's program_, because the reference below is not bound until StartProgram
    // returns.
    main_window_hidden_during_pause = !IsWindowVisible(program_->main_window().hwnd());
  };
  // Taken before the start, so the time covers all of start-up; the pause is therefore only a
  // lower bound.
  const ULONGLONG started = GetTickCount64();
  Win32Program& program = StartProgram(options);

  EXPECT_GE(GetTickCount64() - started, static_cast<ULONGLONG>(kShortPauseMs));
  EXPECT_TRUE(program.splash().has_show_logo_info());
  EXPECT_TRUE(program.splash().has_stop_logo());
  EXPECT_TRUE(splash_during_pause);
  EXPECT_TRUE(main_window_hidden_during_pause);
  EXPECT_FALSE(SplashVisible());
  EXPECT_TRUE(IsWindowVisible(program.main_window().hwnd()));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32UiTest, TheSplashIsShownBeforeAnyWindowAndTakenDownBeforeTheMainWindowShows) {
  const std::wstring library = TestLibrary(L"talvikx_recording.dll");
  Recorder recorder(library);
  ASSERT_TRUE(recorder.loaded());
  // The counters are never set back while the library stays loaded, so the checks compare
  // differences from these values.
  const int shows = recorder.Get("ShowCalls"), stops = recorder.Get("StopCalls");
  StartupOptions options = QuietOptions();
  options.splash_candidates = {library};
  // Stays at -1 if the hook never runs, which the check for 0 below then catches.
  int stops_during_pause = -1;
  options.during_pause = [&] { stops_during_pause = recorder.Get("StopCalls") - stops; };
  Win32Program& program = StartProgram(options);

  EXPECT_EQ(recorder.Get("ShowCalls") - shows, 1);
  // Recorded inside ShowLogoInfo itself: no main window existed yet at that moment.
  EXPECT_EQ(recorder.Get("MainWindowAtShow"), 0);
  EXPECT_EQ(recorder.Get("EmptyTextsAtShow"), 1);
  EXPECT_EQ(stops_during_pause, 0);
  EXPECT_EQ(recorder.Get("StopCalls") - stops, 1);
  EXPECT_EQ(recorder.Get("MainVisibleAtStop"), 0);
  EXPECT_TRUE(IsWindowVisible(program.main_window().hwnd()));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32UiTest, StopLogoIsCalledAfterThePauseWhenItIsTheOnlyEntryPoint) {
  const std::wstring library = TestLibrary(L"talvikx_stop_only.dll");
  Recorder recorder(library);
  ASSERT_TRUE(recorder.loaded());
  const int stops = recorder.Get("StopCalls");
  StartupOptions options = QuietOptions();
  options.splash_candidates = {library};
  int during_pause = -1;
  // Read during the pause, the difference must still be 0; after start-up it must be 1, so the one
  // call falls between the two.
  options.during_pause = [&] { during_pause = recorder.Get("StopCalls") - stops; };
  Win32Program& program = StartProgram(options);

  EXPECT_FALSE(program.splash().has_show_logo_info());
  EXPECT_TRUE(program.splash().has_stop_logo());
  EXPECT_EQ(during_pause, 0);
  EXPECT_EQ(recorder.Get("StopCalls") - stops, 1);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32UiTest, WithoutTheSplashLibraryStartUpPausesAllTheSameAndSaysNothing) {
  StartupOptions options = QuietOptions();
  options.pause_ms = kShortPauseMs;
  const ULONGLONG started = GetTickCount64();
  Win32Program& program = StartProgram(options);

  EXPECT_GE(GetTickCount64() - started, static_cast<ULONGLONG>(kShortPauseMs));
  // Shows that no library was loaded, so the time measured above is the pause of a start without a
  // splash.
  EXPECT_FALSE(program.splash().loaded());
  EXPECT_TRUE(IsWindowVisible(program.main_window().hwnd()));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32UiTest, FirstStartOpensOnTheDefaultsAndTheEndStoresThem) {
  SetCurrentDirectoryTo(BasePath());
  Win32Program& program = StartProgram();
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), "C:\\");
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_EQ(program.main_window().DriveSelector().Drive(), "c");
  EXPECT_TRUE(program.main_window().ChosenBasePath().empty());
  EXPECT_TRUE(boxes_.empty());
  program.main_window().Close();
  EndProgram();

  EXPECT_EQ(Stored("", "Drive"), "c");
  EXPECT_EQ(Stored("", "Directory"), "C:\\");
  for (const char* name :
       {"Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos", "Visible"}) {
    // Only presence is checked here; the restart test compares the values.
    EXPECT_TRUE(Stored("TCure", name).has_value()) << name;
  }
  // Never shown, so nothing written.
  EXPECT_FALSE(Stored("List", "NormPos").has_value());
  EXPECT_FALSE(Stored("Log", "NormPos").has_value());
}

TEST_F(Win32UiTest, PlacementAndDriveAndDirectorySurviveARestart) {
  const std::string base = BasePath();
  // Placement is stored under its plain name and again with the screen size appended, as in
  // "NormPos(1024x768)".
  const std::string screen = "(" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ")";
  RECT main_place{};
  {
    Win32Program& program = StartProgram();
    TCure& cure = program.main_window();
    // With SWP_NOSIZE the two zeros for width and height are ignored, so the window only moves.
    SetWindowPos(cure.hwnd(), nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    main_place = WindowRectOf(cure.hwnd());
    cure.DirectoryList().SetDirectory(base);
    program.file_list_window().Show();
    SetWindowPos(program.file_list_window().hwnd(), nullptr, 500, 100, 300, 350, SWP_NOZORDER);
    // Nothing here calls Show on the log window: logging a line brings it up, and so it is stored
    // as visible.
    State().LogLine("stays open");
    SetWindowPos(program.log_window().hwnd(), nullptr, 120, 420, 500, 200, SWP_NOZORDER);
    cure.Close();  // the close box
    EndProgram();
  }
  EXPECT_EQ(Stored("", "Drive"), "c");
  EXPECT_EQ(Stored("", "Directory"), base);
  const std::pair<const char*, std::string> tcure[] = {
      {"Flags", "0"},
      {"ShowCmd", "1"},
      {"PixelsPerInch", std::to_string(Resolution::OfScreen().PixelsPerInch())},
      {"MinMaxPos", "-1,-1,-1,-1"},
      {"NormPos", Encoded(main_place)},
      {"Visible", "0"},  // saved as it was closed
  };
  for (const auto& [name, value] : tcure) EXPECT_EQ(Stored("TCure", name), value) << name;
  EXPECT_EQ(main_place.left, 40);
  EXPECT_EQ(main_place.top, 60);
  EXPECT_EQ(Stored("TCure", "MinMaxPos" + screen), "-1,-1,-1,-1");
  EXPECT_EQ(Stored("List", "NormPos"), "500,100,800,450");
  EXPECT_EQ(Stored("List", "NormPos" + screen), "500,100,800,450");
  EXPECT_EQ(Stored("List", "Visible"), "1");  // saved as the program ended
  // The edges follow from the call above: 120 + 500 = 620 and 420 + 200 = 620.
  EXPECT_EQ(Stored("Log", "NormPos"), "120,420,620,620");
  EXPECT_EQ(Stored("Log", "Visible"), "1");

  // Moves the process away from the base, so that finding it there again is the work of the second
  // start.
  SetCurrentDirectoryTo("C:\\");
  Win32Program& program = StartProgram();
  EXPECT_EQ(Encoded(WindowRectOf(program.main_window().hwnd())), Encoded(main_place));
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), base);
  EXPECT_EQ(CurrentDirectory(), base);
  program.file_list_window().Show();
  EXPECT_EQ(Encoded(WindowRectOf(program.file_list_window().hwnd())), "500,100,800,450");
  State().LogLine("shown again");
  EXPECT_EQ(Encoded(WindowRectOf(program.log_window().hwnd())), "120,420,620,620");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32UiTest, AStoredDirectoryThatIsGoneGivesOneErrorBoxAndStartUpGoesOn) {
  const std::string gone = InBase("gone");
  Store("", "Directory", gone);
  // Start-up falls back on the process's current directory, which the last check expects to be the
  // base.
  SetCurrentDirectoryTo(BasePath());
  Win32Program& program = StartProgram();

  // Asserted, since the lines below index the first box.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, common::BoxIcon::kError);
  EXPECT_EQ(boxes_[0].caption, "Talvik_ui_win32_tests");
  EXPECT_EQ(boxes_[0].text, gone + ": File not found.");
  EXPECT_TRUE(IsWindowVisible(program.main_window().hwnd()));
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), BasePath());
}

TEST_F(Win32UiTest, AStoredDirectoryThatIsGoneTakesTheSplashDownBeforeItsBox) {
  const std::wstring recording = TestLibrary(L"talvikx_recording.dll");
  Recorder recorder(recording);
  ASSERT_TRUE(recorder.loaded());
  // The splash libraries to start with, and whether each shows a splash.
  const std::pair<std::wstring, bool> libraries[] = {{recording, false},
                                                     {SplashLibraryPath(), true}};
  for (const auto& [library, shows_splash] : libraries) {
    EndProgram();  // which stores the directory it ended on
    // Must follow EndProgram, whose own stored directory would otherwise replace this one.
    Store("", "Directory", InBase("gone"));
    const int stops = recorder.Get("StopCalls");
    int boxes = 0;
    // Both start at values the checks reject, so a hook that never ran cannot pass.
    int stops_at_box = -1;
    bool splash_at_box = true;
    // Samples the splash at the moment a box comes up; after start-up it would be too late to tell
    // which came first.
    Modal::SetBoxHook([&](const common::Box&) {
      ++boxes;
      stops_at_box = recorder.Get("StopCalls") - stops;
      splash_at_box = SplashVisible();
    });
    StartupOptions options = QuietOptions();
    options.pause_ms = kShortPauseMs;
    options.splash_candidates = {library};
    Win32Program& program = StartProgram(options);

    EXPECT_EQ(boxes, 1) << shows_splash;
    EXPECT_FALSE(splash_at_box) << shows_splash;
    // The counters move only when the program loads the recording library; in the other round the
    // visible splash window is what gets checked.
    if (!shows_splash) {
      EXPECT_EQ(stops_at_box, 1);
      // Once, before the box, not again after a pause.
      EXPECT_EQ(recorder.Get("StopCalls") - stops, 1);
    }
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(IsWindowVisible(program.main_window().hwnd()));
  }
}

TEST_F(Win32UiTest, ABaseChosenInTheQuickSearchBecomesTheDirectory) {
  const std::string base = BasePath();
  StartupOptions options = QuietOptions();
  // Answers for the quick search with a chosen base, so no dialog needs to be driven.
  options.quick_search = [base] { return std::optional<std::string>(base); };
  Win32Program& program = StartProgram(options);
  EXPECT_EQ(program.main_window().ChosenBasePath(), base);
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), base);
  EXPECT_EQ(CurrentDirectory(), base);
  EXPECT_EQ(program.main_window().DriveSelector().Drive(), "c");
}

// One task bar button: every other window belongs to the main window.
TEST_F(Win32UiTest, TheOtherWindowsBelongToTheMainWindow) {
  Win32Program& program = StartProgram();
  HWND main = program.main_window().hwnd();
  for (HWND window : {program.log_window().hwnd(), program.file_list_window().hwnd(),
                      program.header_window().hwnd(), program.confirm_dialog().hwnd()}) {
    // An owned window gets no task bar button unless it has WS_EX_APPWINDOW, so both conditions
    // are needed.
    EXPECT_EQ(GetWindow(window, GW_OWNER), main);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  }
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
}

TEST_F(Win32UiTest, ClosingTheMainWindowEndsTheEventLoop) {
  Win32Program& program = StartProgram();
  // Waits in the queue for the event loop.
  PostMessageW(program.main_window().FinishButton(), BM_CLICK, 0, 0);
  // The click was posted, not sent, so it is handled inside this call, which returns only once the
  // loop has ended.
  EXPECT_EQ(program.Exec(), 0);
  EXPECT_FALSE(IsWindowVisible(program.main_window().hwnd()));
  EXPECT_TRUE(State().StopRequested);
  // A later start begins anew: its pause still waits.
  EndProgram();
  StartupOptions options = QuietOptions();
  options.pause_ms = kShortPauseMs;
  // The first run ended with StopRequested set; a new start that let this cut its pause short
  // would miss the bound below.
  const ULONGLONG started = GetTickCount64();
  Win32Program& again = StartProgram(options);
  EXPECT_GE(GetTickCount64() - started, static_cast<ULONGLONG>(kShortPauseMs));
  EXPECT_TRUE(IsWindowVisible(again.main_window().hwnd()));
}

}  // namespace
}  // namespace talvik::ui::win32
