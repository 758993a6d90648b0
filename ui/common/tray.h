#pragma once

// The frames of the notification-area icon `Tray`: seven pictures of one
// small animation, present only while `Animated` is on. Switching it on
// shows the first frame; every kFrameIntervalMs the next one follows,
// wrapping from the seventh to the first; switching it off removes the
// icon, and switching it on again starts over. While a scan or run works,
// the icon's tip says what it does and how far it is (work_progress.h). The
// toolkit draws the frames, runs the timer and shows the icon where it has a
// notification area.

namespace talvik::ui::common {

class TrayFrames {
 public:
  static constexpr int kFrameCount = 7;
  static constexpr int kFrameIntervalMs = 150;
  static constexpr int kFrameSize = 32;

  // False when the switch was already so (nothing to do).
  bool SetAnimated(bool on);
  bool Animated() const { return animated_; }
  // The frame shown, 0 .. kFrameCount - 1; 0 while switched off.
  int Frame() const { return frame_; }
  // The timer's tick; false (and nothing changes) while switched off.
  bool AdvanceFrame();
  // How many times the frame has moved on since these frames were made:
  // how alive the icon kept during a long table (bench/tray_frames.h).
  int Advanced() const { return advanced_; }

 private:
  bool animated_ = false;
  int frame_ = 0;
  int advanced_ = 0;
};

}  // namespace talvik::ui::common
