/*
 * Keeps an animated icon in the notification area while animation is switched on. The constructor
 * draws all frames into icons and creates a message-only window, whose timer then moves the
 * animation on. Switching on adds the icon and starts the timer, switching off undoes both, and
 * ShowFrame is the one place that talks to the shell. Its icon_added_ flag records whether the
 * shell accepted the icon and guards later changes and the removal.
 */
#include "ui/win32/tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "text/wide_text.h"
#include "ui/win32/controls.h"
#include "ui/win32/tray_frames.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"TalvikTray";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kIconId = 1;

struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

}  // namespace

UniqueIcon IconFromPixels(const uint32_t* pixels, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (colour == nullptr || bits == nullptr) return nullptr;
  // B, G, R, A in memory: the pixels' 0xAARRGGBB as they are; fully
  // transparent pixels black, so that the mask alone decides there.
  auto* out = static_cast<uint32_t*>(bits);
  // Rows of a monochrome bitmap are padded to 16 bits: a size of 32 takes 4 bytes, and so does 17.
  const int mask_row_bytes = (size + 15) / 16 * 2;
  std::vector<unsigned char> mask(static_cast<size_t>(mask_row_bytes * size), 0);
  for (int i = 0; i < size * size; ++i) {
    const uint32_t pixel = pixels[i];
    out[i] = (pixel >> 24) == 0 ? 0 : pixel;
    if ((pixel >> 24) == 0) {
      const int row = i / size, column = i % size;
      // A set bit means transparent, with the leftmost pixel in the highest bit: column 10 is bit
      // 0x20 of byte 1.
      mask[static_cast<size_t>(row * mask_row_bytes + column / 8)] |=
          static_cast<unsigned char>(0x80 >> (column % 8));
    }
  }
  // The pixels were written directly to memory, so pending GDI work is finished before the bitmap
  // is used.
  GdiFlush();
  UniqueBitmap mask_bitmap(CreateBitmap(size, size, 1, 1, mask.data()));
  if (mask_bitmap == nullptr) return nullptr;
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmColor = colour.get();
  icon.hbmMask = mask_bitmap.get();
  // The icon gets its own copies of both bitmaps, so they can be deleted on return.
  return UniqueIcon(CreateIconIndirect(&icon));
}

UniqueIcon MakeTrayFrameIcon(int frame) {
  const TrayFramePixels pixels = DrawTrayFrame(frame);
  return IconFromPixels(pixels.data(), kTrayFrameSize);
}

TrayIcon::TrayIcon() {
  for (int i = 0; i < kFrameCount; ++i) pictures_[static_cast<size_t>(i)] = MakeTrayFrameIcon(i);
  // A message-only window receives no broadcasts, so the owner has to pass on the taskbar's
  // message by calling TaskbarCreated.
  Create({.name = kWindowClass, .cursor = nullptr}, 0, "", 0, {0, 0}, {0, 0}, HWND_MESSAGE);
}

// Stops the timer and removes the icon while the window they are tied to still exists.
TrayIcon::~TrayIcon() { SetAnimated(false); }

LRESULT TrayIcon::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == kTimerId) {
    AdvanceFrame();
    ScheduleNextFrame();
    return 0;
  }
  return DefaultHandling(message, wparam, lparam);
}

void TrayIcon::SetAnimated(bool on) {
  if (!frames_.SetAnimated(on)) return;
  if (on) {
    ShowFrame(NIM_ADD);
    next_frame_due_ = GetTickCount64() + kFrameIntervalMs;
    timer_running_ = hwnd() != nullptr && SetTimer(hwnd(), kTimerId, kFrameIntervalMs, nullptr);
  } else {
    if (timer_running_) KillTimer(hwnd(), kTimerId);
    timer_running_ = false;
    if (icon_added_) ShowFrame(NIM_DELETE);
  }
}

void TrayIcon::ScheduleNextFrame() {
  if (!timer_running_) return;
  // A tick handled late (the program dispatches events between pieces of
  // a long table) would push every later frame back as well, since the
  // timer counts its period again from there: the next one comes that much
  // sooner, so that the frames keep their 150 ms on average.
  next_frame_due_ += kFrameIntervalMs;
  const ULONGLONG now = GetTickCount64();
  // With 150 ms frames, a tick due at 1000 and handled at 1040 makes the next due at 1150, a wait
  // of 110. If the next were due at 1150 but it is already 1400, the missed frames are dropped and
  // counting restarts from now.
  if (next_frame_due_ + kFrameIntervalMs < now) next_frame_due_ = now;  // hopelessly behind
  const ULONGLONG wait = next_frame_due_ > now ? next_frame_due_ - now : 0;
  // Setting the same id again replaces the running timer and its period.
  SetTimer(hwnd(), kTimerId, std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(wait)), nullptr);
}

void TrayIcon::AdvanceFrame() {
  if (!frames_.AdvanceFrame()) return;
  if (icon_added_) ShowFrame(NIM_MODIFY);
}

void TrayIcon::SetToolTip(const std::string& tip) {
  tip_ = Utf8ToWide(tip);
  // Without an icon the text is just kept; the next ShowFrame carries it.
  if (icon_added_) ShowFrame(NIM_MODIFY);
}

std::string TrayIcon::ToolTip() const { return WideToUtf8(tip_); }

UINT TrayIcon::TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

void TrayIcon::TaskbarCreated() {
  if (!Animated()) return;
  // A new taskbar does not know the old icon, so it is added afresh.
  icon_added_ = false;
  ShowFrame(NIM_ADD);
}

void TrayIcon::ShowFrame(DWORD what) {
  if (hwnd() == nullptr) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = hwnd();
  data.uID = kIconId;
  data.uFlags = NIF_ICON | NIF_TIP;
  data.hIcon = pictures_[static_cast<size_t>(frames_.Frame())].get();
  // Cuts a tip that is too long and still ends it with a null.
  lstrcpynW(data.szTip, tip_.c_str(), ARRAYSIZE(data.szTip));
  const bool done = Shell_NotifyIconW(what, &data) != FALSE;
  if (what == NIM_ADD) icon_added_ = done;
  if (what == NIM_DELETE) icon_added_ = false;
}

}  // namespace talvik::ui::win32
