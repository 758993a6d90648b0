#pragma once

// The notification-area icon `Tray` of the Win32 program: the frames of
// ui/common/tray.h (drawn by tray_frames.h) in Shell_NotifyIconW, moved on
// by a window timer every 150 milliseconds while the animation is on. The
// timer ticks on the user-interface thread, so the frames move while that
// thread dispatches events: in the event loop, and between the tables of a
// run. Where there is no notification area (Wine without a display) the
// icon cannot be added; the frames then go on counting without it.

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "ui/common/tray.h"
#include "ui/win32/window.h"

namespace talvik::ui::win32 {

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// An icon of `size` x `size` pixels, 0xAARRGGBB with straight alpha, rows
// top to bottom; fully transparent pixels are left to the mask.
UniqueIcon IconFromPixels(const uint32_t* pixels, int size);

// A 32 x 32 icon of frame `frame` of the animation.
UniqueIcon MakeTrayFrameIcon(int frame);

// Its window is message-only: the timer's and the icon's owner.
class TrayIcon : public ObjectWindow {
 public:
  static constexpr int kFrameCount = common::TrayFrames::kFrameCount;
  static constexpr int kFrameIntervalMs = common::TrayFrames::kFrameIntervalMs;

  TrayIcon();
  ~TrayIcon() override;

  void SetAnimated(bool on);
  bool Animated() const { return frames_.Animated(); }
  // The frame shown, 0 .. kFrameCount - 1; 0 while switched off.
  int Frame() const { return frames_.Frame(); }
  // The icon is in the notification area.
  bool IconPresent() const { return icon_added_; }
  // The timer runs (exactly while the animation is on).
  bool TimerRunning() const { return timer_running_; }
  // What the timer does every kFrameIntervalMs.
  void AdvanceFrame();
  // How many times the frame has moved on since the icon was made.
  int FramesAdvanced() const { return frames_.Advanced(); }
  // The icon's tip: what a scan or run is doing ("": none); the
  // notification area shows at most 127 characters of it.
  void SetToolTip(const std::string& tip);
  std::string ToolTip() const;
  // The message the shell broadcasts to top-level windows once the taskbar
  // has (re)started ("TaskbarCreated"); every icon it showed is gone then.
  static UINT TaskbarCreatedMessage();
  // The taskbar (re)started: while the animation is on, the icon is added
  // anew, at its present frame and tip.
  void TaskbarCreated();

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void ShowFrame(DWORD what);
  // Sets the timer for the frame after the one just shown.
  void ScheduleNextFrame();

  std::array<UniqueIcon, kFrameCount> pictures_;
  common::TrayFrames frames_;
  bool icon_added_ = false;
  bool timer_running_ = false;
  ULONGLONG next_frame_due_ = 0;  // GetTickCount64
  std::wstring tip_;
};

}  // namespace talvik::ui::win32
