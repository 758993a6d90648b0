#pragma once

// The notification-area icon `Tray` in Qt: the frames of
// ui/common/tray.h, drawn here, in a QSystemTrayIcon that a QTimer moves on.
// The frame state works the same where the platform has no notification
// area (offscreen, bare X servers): only the icon is missing.

#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <string>

#include "ui/common/tray.h"

namespace talvik::ui::qt {

class TrayAnimation {
 public:
  static constexpr int kFrameCount = common::TrayFrames::kFrameCount;
  static constexpr int kFrameIntervalMs = common::TrayFrames::kFrameIntervalMs;
  static constexpr int kFrameSize = common::TrayFrames::kFrameSize;

  TrayAnimation();
  TrayAnimation(const TrayAnimation&) = delete;
  TrayAnimation& operator=(const TrayAnimation&) = delete;

  void SetAnimated(bool on);
  bool Animated() const { return frames_.Animated(); }
  // The frame shown, 0 .. kFrameCount - 1; 0 while switched off.
  int Frame() const { return frames_.Frame(); }
  // How many times the frame has moved on since the icon was made.
  int FramesAdvanced() const { return frames_.Advanced(); }
  // The icon is in the notification area (when the platform has one).
  bool IconPresent() const { return frames_.Animated(); }
  // What the timer does every kFrameIntervalMs.
  void AdvanceFrame();
  // The icon's tip: what a scan or run is doing ("": none).
  void SetToolTip(const std::string& tip);
  QString ToolTip() const { return icon_.toolTip(); }

  const QTimer& timer() const { return timer_; }
  // The frame pictures, drawn at start.
  static QPixmap DrawFrame(int frame, int size = kFrameSize);

 private:
  QSystemTrayIcon icon_;
  QTimer timer_;
  std::array<QIcon, kFrameCount> pictures_;
  common::TrayFrames frames_;
};

}  // namespace talvik::ui::qt
