#pragma once

// The notification-area icon `Tray`: seven drawn frames of one small
// animation, present only while `Animated` is on. Switching it on shows the
// first frame; a timer then advances one frame every 150 milliseconds,
// wrapping from the seventh to the first; switching it off removes the
// icon. The frame state works the same where the platform has no
// notification area (offscreen, bare X servers): only the icon is missing.

#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>

namespace talvik::ui {

class TrayAnimation {
 public:
  static constexpr int kFrameCount = 7;
  static constexpr int kFrameIntervalMs = 150;
  static constexpr int kFrameSize = 32;

  TrayAnimation();
  TrayAnimation(const TrayAnimation&) = delete;
  TrayAnimation& operator=(const TrayAnimation&) = delete;

  void SetAnimated(bool on);
  bool Animated() const { return animated_; }
  // The frame shown, 0 .. kFrameCount - 1; 0 while switched off.
  int Frame() const { return frame_; }
  // The icon is in the notification area (when the platform has one).
  bool IconPresent() const { return animated_; }
  // What the timer does every kFrameIntervalMs.
  void AdvanceFrame();

  const QTimer& timer() const { return timer_; }
  // The frame pictures, drawn at start.
  static QPixmap DrawFrame(int frame);

 private:
  QSystemTrayIcon icon_;
  QTimer timer_;
  std::array<QIcon, kFrameCount> frames_;
  bool animated_ = false;
  int frame_ = 0;
};

}  // namespace talvik::ui
