/*
 * Steps the tray animation by hand: the tests call AdvanceFrame themselves and run no event loop,
 * so the 150 ms timer is only inspected and no result depends on waiting.
 */
#include "ui/qt/tray_animation.h"

#include <gtest/gtest.h>

namespace talvik::ui::qt {
namespace {

TEST(TrayAnimationTest, AdvancesThroughSevenFramesAndStartsOverWhenSwitchedOnAgain) {
  TrayAnimation tray;
  EXPECT_FALSE(tray.IconPresent());
  EXPECT_FALSE(tray.timer().isActive());

  tray.SetAnimated(true);
  EXPECT_TRUE(tray.IconPresent());
  EXPECT_EQ(tray.Frame(), 0);
  EXPECT_TRUE(tray.timer().isActive());
  EXPECT_EQ(tray.timer().interval(), 150);

  std::vector<int> frames;
  for (int tick = 0; tick < 8; ++tick) {
    tray.AdvanceFrame();
    frames.push_back(tray.Frame());
  }
  // Starting from frame 0, six ticks reach frame 6, the seventh wraps to 0 and the eighth gives 1.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));

  tray.SetAnimated(false);
  EXPECT_FALSE(tray.IconPresent());
  EXPECT_FALSE(tray.timer().isActive());
  tray.AdvanceFrame();  // a late tick changes nothing
  EXPECT_EQ(tray.Frame(), 0);

  tray.SetAnimated(true);
  EXPECT_EQ(tray.Frame(), 0);
}

TEST(TrayAnimationTest, FramesAreSevenDistinctPictures) {
  std::vector<QImage> frames;
  for (int i = 0; i < TrayAnimation::kFrameCount; ++i) {
    frames.push_back(TrayAnimation::DrawFrame(i).toImage());
    EXPECT_EQ(frames.back().size(), QSize(32, 32));
  }
  // Each picture is compared with its successor, the last (6) with 0 through the modulo.
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_NE(frames[i], frames[(i + 1) % frames.size()]) << i;
  }
}

}  // namespace
}  // namespace talvik::ui::qt
