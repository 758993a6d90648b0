// The tray icon: seven distinct frames, the order of the frames, the timer
// that moves them while the animation is on and only then.

#include "ui/win32/tray_icon.h"

#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/tray_frames.h"

namespace talvik::ui::win32 {
namespace {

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
