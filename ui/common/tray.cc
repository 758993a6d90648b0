/*
 * Holds the animation's state, without a timer or drawing: SetAnimated rewinds it, AdvanceFrame
 * steps it.
 */
#include "ui/common/tray.h"

namespace talvik::ui::common {

bool TrayFrames::SetAnimated(bool on) {
  if (on == animated_) return false;
  animated_ = on;
  // advanced_ is not reset, so its count runs on across switchings.
  frame_ = 0;
  return true;
}

bool TrayFrames::AdvanceFrame() {
  if (!animated_) return false;
  // After frame 6 comes (6 + 1) % 7 = 0.
  frame_ = (frame_ + 1) % kFrameCount;
  ++advanced_;
  return true;
}

}  // namespace talvik::ui::common
