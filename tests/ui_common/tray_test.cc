// The tray animation's frames.

#include "ui/common/tray.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvik::ui::common {
namespace {

TEST(TrayFramesTest, SevenFramesEvery150MsStartingOverWhenSwitchedOnAgain) {
  EXPECT_EQ(TrayFrames::kFrameCount, 7);
  EXPECT_EQ(TrayFrames::kFrameIntervalMs, 150);
  TrayFrames tray;
  EXPECT_FALSE(tray.Animated());
  EXPECT_FALSE(tray.AdvanceFrame());
  EXPECT_FALSE(tray.SetAnimated(false));

  EXPECT_TRUE(tray.SetAnimated(true));
  EXPECT_FALSE(tray.SetAnimated(true));
  EXPECT_EQ(tray.Frame(), 0);
  std::vector<int> frames;
  for (int tick = 0; tick < 8; ++tick) {
    EXPECT_TRUE(tray.AdvanceFrame());
    frames.push_back(tray.Frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));

  EXPECT_TRUE(tray.SetAnimated(false));
  EXPECT_EQ(tray.Frame(), 0);
  EXPECT_FALSE(tray.AdvanceFrame());  // a late tick changes nothing
  EXPECT_EQ(tray.Frame(), 0);
  tray.SetAnimated(true);
  EXPECT_EQ(tray.Frame(), 0);
  // Every move counted, across the switches, late ticks not.
  EXPECT_EQ(tray.Advanced(), 8);
}

}  // namespace
}  // namespace talvik::ui::common
