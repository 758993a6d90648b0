// The Win32 window tests: the common controls registered once, then every
// test in this thread, which owns the windows it makes.

#include <gtest/gtest.h>

#include "ui/win32/controls.h"

int main(int argc, char** argv) {
  talvik::ui::win32::RegisterCommonControls();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
