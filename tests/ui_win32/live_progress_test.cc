// The windows while one big table is packed: the tray moves on and its tip
// follows the table, the file list repaints, other commands stay ignored
// and the finish button stops the run after the table in hand.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui_common/live_pack.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/main_window.h"
#include "workflow/file_list.h"

namespace talvik::ui::win32 {
namespace {

namespace cases = common::cases;

// Notes that the list view painted.
bool g_painted = false;
LRESULT CALLBACK WatchPaint(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                            DWORD_PTR) {
  if (message == WM_PAINT) g_painted = true;
  return DefSubclassProc(window, message, wparam, lparam);
}

// The user's clicks, made from a thread timer: it fires only once messages
// are dispatched, that is, once the run lets events run.
std::function<void()> g_user;
void CALLBACK UserActs(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (g_user) g_user();
}

TEST_F(Win32UiTest, WindowsStayAliveWhileOneBigTableIsPacked) {
  const auto in_base = [this](const char* name) { return InBase(name); };
  cases::WriteBigTables(in_base);
  Program& program = StartProgram();
  CheckBase();
  TfFileList& window = program.fFileList();
  ASSERT_TRUE(IsWindowVisible(window.hwnd()));
  ASSERT_EQ(program.file_list().GetMarkState(1), Grayed);
  boxes_.clear();
  TrayIcon& tray = program.fCure().Tray();
  SetWindowSubclass(window.TableList(), WatchPaint, 1, 0);

  // Every read of BIG1.DBF takes longer than a frame of the tray: each
  // progress report of the table is then due to let events run, and each
  // time the tray's timer is due for its next frame.
  std::vector<cases::Moment> moments;
  cases::IoObserver observer([&](io_faults::Step step, const std::string& path) {
    if (step != io_faults::Step::kRead || !path.ends_with("BIG1.DBF") || !tray.Animated()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    moments.push_back({tray.Frame(), tray.ToolTip(), g_painted, State().StopRequested});
    g_painted = false;
    InvalidateRect(window.TableList(), nullptr, TRUE);
  });
  // The user, as soon as events run: mark all, scan again, the header of
  // the table in hand, then finish.
  g_user = [&] {
    window.Press(common::FileListButton::kMarkAll);
    window.Press(common::FileListButton::kScanAndMark);
    SendMessageW(window.TableList(), WM_KEYDOWN, VK_HOME, 1);
    window.Press(common::FileListButton::kHeader);
    SendMessageW(program.fCure().FinishButton(), BM_CLICK, 0, 0);
  };
  SetTimer(nullptr, 0, 1, UserActs);

  window.Press(common::FileListButton::kPack);
  g_user = nullptr;
  RemoveWindowSubclass(window.TableList(), WatchPaint, 1);

  cases::ExpectWindowsStayedAlive(moments);
  cases::ExpectRunStoppedAfterTheFirst(in_base, program.file_list());
  // The header window came up for the table in hand without a word; the
  // windows stayed for the reminder of the pack.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, Workflow::kReindexReminder);
  EXPECT_TRUE(IsWindowVisible(program.fHeaderInfo().hwnd()));
  // The tray is still and silent again.
  EXPECT_FALSE(tray.Animated());
  EXPECT_EQ(tray.ToolTip(), "");
}

}  // namespace
}  // namespace talvik::ui::win32
