// The tray icon: seven distinct frames, the order of the frames, the timer
// that moves them while the animation is on and only then.

#include "ui/win32/tray_icon.h"

#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/main_window.h"
#include "ui/win32/tray_frames.h"

namespace talvik::ui::win32 {
namespace {

// A stand-in for the taskbar's notification area, as Shell_NotifyIconW
// finds it (a top-level window of class Shell_TrayWnd, asked by
// WM_COPYDATA): it takes every icon and notes each request.
class FakeTaskbar {
 public:
  FakeTaskbar() {
    static const ATOM kClass = [] {
      WNDCLASSW window_class{};
      window_class.lpfnWndProc = Proc;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.lpszClassName = L"Shell_TrayWnd";
      return RegisterClassW(&window_class);
    }();
    requests.clear();
    window_ =
        CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(kClass)), L"", WS_POPUP,
                        0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~FakeTaskbar() { DestroyWindow(window_); }
  FakeTaskbar(const FakeTaskbar&) = delete;
  FakeTaskbar& operator=(const FakeTaskbar&) = delete;

  // NIM_ADD, NIM_MODIFY, NIM_DELETE as they came.
  static std::vector<DWORD> requests;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
      requests.push_back(
          static_cast<DWORD>(reinterpret_cast<const COPYDATASTRUCT*>(lparam)->dwData));
      return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = nullptr;
};

std::vector<DWORD> FakeTaskbar::requests;

// Explorer ended and started again (the taskbar with it): the shell tells
// the main window, and the busy icon is added anew while it turns.
TEST_F(Win32UiTest, TheBusyIconComesBackWhenTheTaskbarRestarts) {
  Win32Program& program = StartProgram();
  TrayIcon& tray = program.main_window().Tray();
  auto taskbar = std::make_unique<FakeTaskbar>();
  tray.SetAnimated(true);
  ASSERT_TRUE(tray.IconPresent()) << "the stand-in took no icon";

  taskbar = std::make_unique<FakeTaskbar>();  // the icons it showed are gone
  SendMessageW(program.main_window().hwnd(), TrayIcon::TaskbarCreatedMessage(), 0, 0);
  ASSERT_FALSE(FakeTaskbar::requests.empty());
  EXPECT_EQ(FakeTaskbar::requests.front(), static_cast<DWORD>(NIM_ADD));
  EXPECT_TRUE(tray.IconPresent());

  // Still, there is no icon to bring back.
  tray.SetAnimated(false);
  FakeTaskbar::requests.clear();
  SendMessageW(program.main_window().hwnd(), TrayIcon::TaskbarCreatedMessage(), 0, 0);
  EXPECT_TRUE(FakeTaskbar::requests.empty());
  EXPECT_FALSE(tray.IconPresent());
}

TEST(TrayIconTest, AdvancesThroughSevenFramesAndStartsOverWhenSwitchedOnAgain) {
  TrayIcon tray;
  EXPECT_FALSE(tray.Animated());
  EXPECT_FALSE(tray.TimerRunning());

  tray.SetAnimated(true);
  EXPECT_EQ(tray.Frame(), 0);
  EXPECT_TRUE(tray.TimerRunning());
  EXPECT_EQ(TrayIcon::kFrameIntervalMs, 150);

  std::vector<int> frames;
  for (int tick = 0; tick < 8; ++tick) {
    tray.AdvanceFrame();
    frames.push_back(tray.Frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));

  tray.SetAnimated(false);
  EXPECT_FALSE(tray.IconPresent());
  EXPECT_FALSE(tray.TimerRunning());
  tray.AdvanceFrame();  // a late tick changes nothing
  EXPECT_EQ(tray.Frame(), 0);

  tray.SetAnimated(true);
  EXPECT_EQ(tray.Frame(), 0);
  tray.SetAnimated(false);
}

TEST(TrayIconTest, TheTimerMovesTheFramesOnlyWhileAnimated) {
  TrayIcon tray;
  tray.SetAnimated(true);
  PumpMessages(5000, [&tray] { return tray.FramesAdvanced() >= 2; });
  EXPECT_GE(tray.FramesAdvanced(), 2);

  tray.SetAnimated(false);
  const int advanced = tray.FramesAdvanced();
  PumpMessages(3 * TrayIcon::kFrameIntervalMs);
  EXPECT_EQ(tray.FramesAdvanced(), advanced);
  EXPECT_EQ(tray.Frame(), 0);
}

TEST(TrayIconTest, FramesAreSevenDistinctPicturesOfThirtyTwoPixels) {
  std::vector<TrayFramePixels> frames;
  for (int i = 0; i < TrayIcon::kFrameCount; ++i) {
    frames.push_back(DrawTrayFrame(i));
    const UniqueIcon icon = MakeTrayFrameIcon(i);
    ASSERT_NE(icon, nullptr) << i;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_NE(frames[i], frames[(i + 1) % frames.size()]) << i;
  }
  // Transparent corners, an opaque table in the middle.
  EXPECT_EQ(frames[0][0] >> 24, 0u);
  EXPECT_EQ(frames[0][16 * 32 + 16] >> 24, 0xFFu);
}

}  // namespace
}  // namespace talvik::ui::win32
