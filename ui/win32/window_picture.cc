/*
 * Copies a window's pixels, or the screen's, into a memory bitmap with GDI and has GDI+ write that
 * bitmap as PNG. SaveWindowPicture does the copying and passes the result to SaveBitmapPicture,
 * which starts GDI+ for that one save and shuts it down again.
 */
#include "ui/win32/window_picture.h"

#include <objidl.h>
// GDI+'s headers use min and max, which NOMINMAX takes away.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace talvik::ui::win32 {
namespace {

// GDI+ for the life of one save.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// The PNG encoder GDI+ has built in.
constexpr CLSID kPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

}  // namespace

bool SaveBitmapPicture(HBITMAP bitmap, const std::wstring& path) {
  GdiplusSession session;
  if (!session.ok()) return false;
  // Declared after `session` so that it is destroyed first: GDI+ objects must be gone before
  // GdiplusShutdown.
  Gdiplus::Bitmap picture(bitmap, nullptr);
  return picture.GetLastStatus() == Gdiplus::Ok &&
         picture.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

bool SaveWindowPicture(HWND window, const std::wstring& path) {
  RECT bounds{};
  if (window == nullptr) {
    // With no window, GetWindowDC returns the screen's DC, so the size is taken from the system
    // metrics.
    bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  } else if (!GetWindowRect(window, &bounds)) {
    return false;
  }
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return false;
  HDC source = GetWindowDC(window);
  if (source == nullptr) return false;
  HDC target = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  bool saved = false;
  if (target != nullptr && bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(target, bitmap);
    // A window DC has its origin at the window's outer corner, hence source point 0, 0 and not
    // bounds.left, bounds.top.
    const bool copied = BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
    // GDI+ must not be given a bitmap that is still selected into a DC.
    SelectObject(target, previous);
    saved = copied && SaveBitmapPicture(bitmap, path);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (target != nullptr) DeleteDC(target);
  ReleaseDC(window, source);
  return saved;
}

}  // namespace talvik::ui::win32
