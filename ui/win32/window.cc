#include "ui/win32/window.h"

#include "engine/wide_text.h"
#include "ui/win32/busy_cursor.h"

namespace talvik::ui::win32 {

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
  set_hwnd(nullptr);
  DestroyWindow(window);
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
  return self->OnMessage(message, wparam, lparam);
}

}  // namespace talvik::ui::win32
