// The main job from the main window: the finish button and the close box
// while a run works, and boxes after the main window has closed. The check
// run of "Проверить базу данных" is a scenario of both ports
// (tests/ui_scenarios/check_run_scenarios.h).

#include "tests/ui_common/finish_during_run.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "text/wide_text.h"
#include "ui/common/app_info.h"
#include "ui/win32/busy_cursor.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"
#include "workflow/workflow.h"

namespace talvik::ui::win32 {
namespace {

// Real message boxes, each answered with OK a moment after it comes up.
class RealBoxesAnswered {
 public:
  RealBoxesAnswered() {
    Modal::SetBoxHook({});
    timer_ = SetTimer(nullptr, 0, 50, Answer);
  }
  ~RealBoxesAnswered() { KillTimer(nullptr, timer_); }

 private:
  static void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(window, name, 16);
          if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
            PostMessageW(window, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        },
        0);
  }

  UINT_PTR timer_ = 0;
};

// After a check the file list is the active window with the keyboard, so
// that F5, Ctrl+R and Ctrl+U work at once; after a box the keyboard is back
// with the control that had it; Ctrl+Tab goes from window to window.
TEST_F(Win32UiTest, TheKeyboardIsWithTheFileListAfterACheckAndBackAfterEachBox) {
  MakeBase();
  Win32Program& program = StartProgram();
  const RealBoxesAnswered answered;
  CheckBase();
  const HWND table_list = program.file_list_window().TableList();
  EXPECT_EQ(GetActiveWindow(), program.file_list_window().hwnd());
  EXPECT_EQ(GetFocus(), table_list);

  const HWND directories = program.main_window().DirectoryList().hwnd();
  SetForegroundWindow(program.main_window().hwnd());
  SetFocus(directories);
  MessageBoxes().ShowBox(common::WarningBox("над главным окном"));
  EXPECT_EQ(GetActiveWindow(), program.main_window().hwnd());
  EXPECT_EQ(GetFocus(), directories);

  // Ctrl+Tab from the main window reaches the file list, and back.
  const auto control_tab = [] {
    INPUT keys[4] = {};
    for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = keys[2].ki.wVk = VK_TAB;
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
    PumpMessages(200);
  };
  control_tab();
  EXPECT_EQ(GetActiveWindow(), program.file_list_window().hwnd());
  EXPECT_EQ(GetFocus(), table_list);
  MessageBoxes().ShowBox(common::WarningBox("над списком"));
  EXPECT_EQ(GetFocus(), table_list);
  control_tab();  // the main window again: the header window and the log are hidden
  EXPECT_EQ(GetActiveWindow(), program.main_window().hwnd());
  EXPECT_EQ(GetFocus(), directories);
}

TEST_F(Win32UiTest, CheckButtonPressedDuringARunIsIgnored) {
  MakeBase();
  Win32Program& program = StartProgram();
  program.main_window().DirectoryList().SetDirectory(BasePath());
  // Waits in the queue for the run's first dispatch of events.
  PostMessageW(program.main_window().CheckButton(), BM_CLICK, 0, 0);
  SendMessageW(program.main_window().CheckButton(), BM_CLICK, 0, 0);
  EXPECT_EQ(program.file_list().Count(), 4);
  EXPECT_EQ(boxes_.size(), 1u);  // one summary: the second press did nothing
}

// The user ends the program while a pack run works.
class FinishDuringRunTest : public Win32UiTest,
                            public ::testing::WithParamInterface<common::cases::FinishCase> {};

TEST_P(FinishDuringRunTest, EndsTheRunAsTheUserAsked) {
  common::cases::WriteFinishTables([this](const char* name) { return InBase(name); });
  Win32Program& program = StartProgram();
  CheckBase();
  boxes_.clear();

  // Waits in the queue for the run's first dispatch of events.
  if (GetParam().finish_button) {
    PostMessageW(program.main_window().FinishButton(), BM_CLICK, 0, 0);
  } else {
    PostMessageW(program.main_window().hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  program.workflow().PackRun();

  // The windows stayed up for the table in hand, and tell what was done.
  EXPECT_TRUE(IsWindowVisible(program.main_window().hwnd()));
  EXPECT_FALSE(common::ModalGate::MainWindowClosed());
  common::cases::ExpectRunEndedAfterTheFirst(program.workflow(), program.file_list(),
                                             State().Log());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Переиндексируйте базу данных.");
  // Then the program ends, back in its event loop.
  EXPECT_EQ(program.Exec(), 0);
  EXPECT_FALSE(IsWindowVisible(program.main_window().hwnd()));
}

INSTANTIATE_TEST_SUITE_P(, FinishDuringRunTest, ::testing::ValuesIn(common::cases::kFinishCases),
                         common::cases::FinishCaseName);

// A table that cannot be opened (a directory of that name) is not checked,
// and the check goes on: its summary counts it.
TEST_F(Win32UiTest, ATableThatCannotBeOpenedIsCountedAndTheCheckGoesOn) {
  MakeBase();
  Win32Program& program = StartProgram();
  CreateDirectoryW(Utf8ToWide(InBase("E.DBF")).c_str(), nullptr);
  CheckBase();

  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.back().text.find("Не удалось проверить файлов: 1"), std::string::npos)
      << boxes_.back().text;
  EXPECT_NE(boxes_.back().icon, common::BoxIcon::kError);
  EXPECT_FALSE(program.main_window().Tray().Animated());
  EXPECT_FALSE(BusyCursorShown());
}

TEST_F(Win32UiTest, BoxesAndDialogsAfterTheMainWindowClosedAnswerCancelAtOnce) {
  Win32Program& program = StartProgram();
  program.main_window().Close();
  EXPECT_EQ(program.confirm_dialog().Ask(), ConfirmAnswer::kCancel);
  common::ShowErrorBox(MessageBoxes(), "late");
  common::ShowPlainBox(MessageBoxes(), "late");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(IsWindowVisible(program.confirm_dialog().hwnd()));
}

}  // namespace
}  // namespace talvik::ui::win32
