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

#include "engine/io_faults.h"
#include "sample/dbf_builder.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/main_window.h"
#include "workflow/file_list.h"

namespace talvik::ui::win32 {
namespace {

using sample::TableBuilder;

// What the windows looked like as the pack read one piece of the table.
struct Moment {
  int frame;
  std::string tip;
  bool painted;
  bool stop_requested;
};

class IoObserver {
 public:
  explicit IoObserver(std::function<void(io_faults::Step, const std::string&)> observer) {
    io_faults::SetObserver(std::move(observer));
  }
  ~IoObserver() { io_faults::SetObserver(nullptr); }
  IoObserver(const IoObserver&) = delete;
  IoObserver& operator=(const IoObserver&) = delete;
};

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

int PercentOf(const std::string& tip) {
  const size_t end = tip.rfind(" %");
  const size_t start = tip.rfind(' ', end - 1);
  return std::stoi(tip.substr(start + 1, end - start - 1));
}

TEST_F(Win32UiTest, WindowsStayAliveWhileOneBigTableIsPacked) {
  // Two tables of about 6 MiB, every other record deleted: six pieces each.
  for (const char* name : {"BIG1.DBF", "BIG2.DBF"}) {
    TableBuilder().WithRecordLength(1000).WithRecords(6000).WithEveryDeleted(2).WriteTo(
        InBase(name));
  }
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
  std::vector<Moment> moments;
  IoObserver observer([&](io_faults::Step step, const std::string& path) {
    if (step != io_faults::Step::kRead || !path.ends_with("BIG1.DBF")) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    moments.push_back({tray.Frame(), tray.ToolTip(), g_painted, State().StopRequested});
    g_painted = false;
    InvalidateRect(window.TableList(), nullptr, TRUE);
  });
  // The user, as soon as events run: mark all, scan again, the header of
  // the table in hand, then finish.
  g_user = [&] {
    window.RxSpeedButton4Click();
    window.bScanFilesClick();
    SendMessageW(window.TableList(), WM_KEYDOWN, VK_HOME, 1);
    window.bShowHeaderClick();
    SendMessageW(program.fCure().FinishButton(), BM_CLICK, 0, 0);
  };
  SetTimer(nullptr, 0, 1, UserActs);

  window.RxSpeedButton5Click();
  g_user = nullptr;
  RemoveWindowSubclass(window.TableList(), WatchPaint, 1);

  ASSERT_GE(moments.size(), 6u);
  int new_frames = 0;
  int painted = 0;
  int stop_seen_at = -1;
  for (size_t i = 1; i < moments.size(); ++i) {
    new_frames += moments[i].frame != moments[i - 1].frame ? 1 : 0;
    painted += moments[i].painted ? 1 : 0;
    if (stop_seen_at < 0 && moments[i].stop_requested) stop_seen_at = static_cast<int>(i);
  }
  // A new frame after each of the table's first five pieces, and a repaint.
  EXPECT_GE(new_frames, 5);
  EXPECT_GE(painted, 4);
  // The finish button was pressed while the table was read, not after it.
  EXPECT_GT(stop_seen_at, 0);
  EXPECT_LT(stop_seen_at, static_cast<int>(moments.size()) - 1);

  // The tip: the table, its place in the run, how far it is.
  EXPECT_EQ(moments.front().tip, "Упаковка BIG1.DBF — 1 из 2, 0 %");
  int last_percent = 0;
  int tips_within = 0;
  for (const Moment& moment : moments) {
    ASSERT_TRUE(moment.tip.starts_with("Упаковка BIG1.DBF — 1 из 2, ")) << moment.tip;
    const int percent = PercentOf(moment.tip);
    EXPECT_GE(percent, last_percent);
    tips_within += percent > 0 && percent < 100 ? 1 : 0;
    last_percent = percent;
  }
  EXPECT_GE(tips_within, 4);

  // BIG1 was packed; the run stopped after it: BIG2 untouched and still
  // Grayed (mark all was ignored while the run worked, and so was the scan).
  EXPECT_EQ(sample::ReadFile(InBase("BIG1.DBF")).size(),
            TableBuilder().WithRecordLength(1000).WithRecords(3000).Bytes().size());
  EXPECT_EQ(program.file_list().GetMarkState(0), Unmarked);
  EXPECT_EQ(program.file_list().GetMarkState(1), Grayed);
  EXPECT_EQ(sample::ReadFile(InBase("BIG2.DBF")).size(),
            TableBuilder().WithRecordLength(1000).WithRecords(6000).Bytes().size());
  // The header window came up for the table in hand without a word.
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(IsWindowVisible(program.fHeaderInfo().hwnd()));
  // The tray is still and silent again.
  EXPECT_FALSE(tray.Animated());
  EXPECT_EQ(tray.ToolTip(), "");
}

}  // namespace
}  // namespace talvik::ui::win32
