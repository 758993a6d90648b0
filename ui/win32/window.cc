#include "ui/win32/window.h"

#include "text/wide_text.h"
#include "ui/win32/busy_cursor.h"

namespace talvik::ui::win32 {
namespace {

// Sent to a window moved to a screen of another resolution (Windows 8.1 on)
// and, just before, asking for its size there (Windows 10, 1703 on).
constexpr UINT kResolutionChanged = 0x02E0;  // WM_DPICHANGED
constexpr UINT kSizeAtResolution = 0x02E4;   // WM_GETDPISCALEDSIZE

}  // namespace

ObjectWindow::~ObjectWindow() { Destroy(); }

void ObjectWindow::Create(WindowClass window_class, DWORD ex_style, const std::string& caption,
                          DWORD style, POINT position, SIZE size, HWND parent) {
  window_class.procedure = &ObjectWindow::Procedure;
  RegisterWindowClass(window_class);
  // The window is known as this object's from WM_NCCREATE on (Procedure);
  // its messages reach OnMessage only once the handle is set here.
  set_hwnd(CreateWindowExW(ex_style, window_class.name, Utf8ToWide(caption).c_str(), style,
                           position.x, position.y, size.cx, size.cy, parent, nullptr, Instance(),
                           static_cast<ObjectWindow*>(this)));
  if (hwnd() != nullptr) SetResolutionOf(hwnd(), Resolution::OfScreen().PixelsPerInch());
}

LRESULT ObjectWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefaultHandling(message, wparam, lparam);
}

LRESULT ObjectWindow::DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) const {
  return DefWindowProcW(hwnd(), message, wparam, lparam);
}

void ObjectWindow::Destroy() {
  HWND window = hwnd();
  if (window == nullptr) return;
  // No message of the destruction reaches the object.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  ForgetResolutionOf(window);
  set_hwnd(nullptr);
  DestroyWindow(window);
}

common::Size ObjectWindow::DesignedClientAt(Resolution) const {
  return resolution().ClientSizeOf(hwnd());
}

SIZE ObjectWindow::OuterSizeAt(int pixels_per_inch) const {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE));
  const Resolution at(pixels_per_inch);
  return at.OuterSizeFor(DesignedClientAt(at), style, ex_style, hwnd());
}

void ObjectWindow::ChangeResolution(int pixels_per_inch, const RECT& suggested) {
  if (pixels_per_inch <= 0 || pixels_per_inch == resolution().PixelsPerInch()) return;
  const SIZE outer = OuterSizeAt(pixels_per_inch);
  SetResolutionOf(hwnd(), pixels_per_inch);
  RefontChildren(hwnd(), resolution());
  SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ResolutionChanged();
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK ObjectWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<ObjectWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->hwnd() != window) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // The hourglass of a running scan or run over every window of ours.
  if (message == WM_SETCURSOR && KeepBusyCursor()) return TRUE;
  if (message == kSizeAtResolution) {
    *reinterpret_cast<SIZE*>(lparam) = self->OuterSizeAt(LOWORD(wparam));
    return TRUE;
  }
  if (message == kResolutionChanged) {
    self->ChangeResolution(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
    return 0;
  }
  return self->OnMessage(message, wparam, lparam);
}

}  // namespace talvik::ui::win32
