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

LPARAM PointParam(POINT at) { return MAKELPARAM(at.x, at.y); }

// The user's click on row `row` of the list view `view`: on its name, then
// on its check image.
void ClickRow(HWND view, int row) {
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label));
  const POINT name{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
  PostMessageW(view, WM_LBUTTONUP, 0, PointParam(name));
  SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(name));
  for (int x = bounds.left; x < bounds.left + 40; ++x) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, name.y};
    if (SendMessageW(view, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row &&
        (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
      SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(hit.pt));
      SendMessageW(view, WM_LBUTTONUP, 0, PointParam(hit.pt));
      return;
    }
  }
  ADD_FAILURE() << "no check image found in row " << row;
}

TEST_F(Win32UiTest, WindowsStayAliveWhileOneBigTableIsPacked) {
  const auto in_base = [this](const char* name) { return InBase(name); };
  cases::WriteBigTables(in_base);
  Win32Program& program = StartProgram();
  CheckBase();
  TfFileList& window = program.file_list_window();
  ASSERT_TRUE(IsWindowVisible(window.hwnd()));
  ASSERT_EQ(program.file_list().GetMarkState(1), MarkState::kGrayed);
  boxes_.clear();
  TrayIcon& tray = program.main_window().Tray();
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
  // The table the run takes first is the selected one.
  LVITEMW selected{};
  selected.state = selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(window.TableList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
  ASSERT_EQ(program.file_list().SelectedIndex(), 0);
  // The user, as soon as events run: mark all, scan again, try to move to
  // the other table by key and by a click (the list stands still while the
  // run works, as its marks do), the header of the table in hand, then
  // finish.
  g_user = [&] {
    window.Press(common::FileListButton::kMarkAll);
    window.Press(common::FileListButton::kScanAndMark);
    SendMessageW(window.TableList(), WM_KEYDOWN, VK_END, 1);
    ClickRow(window.TableList(), 1);
    EXPECT_EQ(program.file_list().SelectedIndex(), 0);
    window.Press(common::FileListButton::kHeader);
    SendMessageW(program.main_window().FinishButton(), BM_CLICK, 0, 0);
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
  EXPECT_TRUE(IsWindowVisible(program.header_window().hwnd()));
  EXPECT_EQ(program.file_list().SelectedIndex(), 0);
  EXPECT_EQ(
      SendMessageW(window.TableList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  // The tray is still and silent again.
  EXPECT_FALSE(tray.Animated());
  EXPECT_EQ(tray.ToolTip(), "");
}

}  // namespace
}  // namespace talvik::ui::win32
