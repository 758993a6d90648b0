/*
 * Implements a push button as a window class of its own that leaves the keyboard focus alone.
 * Create makes the window and hangs a heap-allocated ButtonState on its user data, where
 * ButtonProc finds it for each message. A press captures the mouse, moves switch the pressed look
 * as the pointer leaves and returns, and a release inside the button notifies the parent. The
 * window owns the state and deletes it on WM_NCDESTROY.
 */
#include "ui/win32/speed_button.h"

#include "ui/win32/busy_cursor.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"TalvikSpeedButton";

struct ButtonState {
  Picture picture;
  HFONT font = nullptr;
  bool pressed = false;
};

// Null until Create has stored the state and again once WM_NCDESTROY has cleared it; ButtonProc
// then leaves messages to the default handling.
ButtonState* StateOf(HWND button) {
  return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(button, GWLP_USERDATA));
}

bool Inside(HWND button, LPARAM lparam) {
  RECT area{};
  GetClientRect(button, &area);
  // While the mouse is captured, coordinates can be negative, hence the signed casts: a low word
  // of 0xFFFB means -5, not 65531.
  const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  return PtInRect(&area, at) != FALSE;
}

void SetPressed(HWND button, ButtonState& state, bool pressed) {
  if (state.pressed == pressed) return;
  state.pressed = pressed;
  InvalidateRect(button, nullptr, FALSE);
}

void Notify(HWND button) {
  // Runs the parent's handler before returning. That handler may destroy the button, so callers
  // must not touch the state afterwards.
  SendMessageW(GetParent(button), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(button), static_cast<WORD>(BN_CLICKED)),
               reinterpret_cast<LPARAM>(button));
}

void Paint(HWND button, const ButtonState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(button, &paint);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState =
      (state.pressed ? ODS_SELECTED : 0) | (IsWindowEnabled(button) ? 0 : ODS_DISABLED);
  item.hwndItem = button;
  item.hDC = dc;
  GetClientRect(button, &item.rcItem);
  DrawPictureButton(item, state.picture, true);
  EndPaint(button, &paint);
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  ButtonState* state = StateOf(button);
  if (state == nullptr) return DefWindowProcW(button, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      Paint(button, *state);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, which avoids flicker; WM_PAINT draws the whole button.
      return 1;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam) != 0) InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(button, message, wparam, lparam);
      InvalidateRect(button, nullptr, FALSE);
      return result;
    }
    case WM_SETCURSOR:
      if (!KeepBusyCursor()) SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as this message. Treated as a press,
    // it lets two fast clicks notify twice.
    case WM_LBUTTONDBLCLK:
      // No SetFocus: the keyboard stays where it was.
      SetCapture(button);
      SetPressed(button, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == button) SetPressed(button, *state, Inside(button, lparam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == button) {
        const bool clicked = Inside(button, lparam);
        // Sends WM_CAPTURECHANGED at once, which already clears the pressed look, so the click is
        // decided beforehand.
        ReleaseCapture();
        SetPressed(button, *state, false);
        if (clicked) Notify(button);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Also reached when another window takes the capture: the button comes up without a click.
      SetPressed(button, *state, false);
      return 0;
    case BM_CLICK:
      Notify(button);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON;
    case WM_NCDESTROY:
      SetWindowLongPtrW(button, GWLP_USERDATA, 0);
      delete state;
      return DefWindowProcW(button, message, wparam, lparam);
    default:
      return DefWindowProcW(button, message, wparam, lparam);
  }
}

}  // namespace

HWND SpeedButton::Create(HWND parent, const std::string& caption, Picture picture, int id) {
  RegisterWindowClass({kClassName, ButtonProc, CS_DBLCLKS, IDC_HAND});
  HWND button = AddControl(parent, kClassName, caption, 0, {}, id);
  if (button == nullptr) return nullptr;
  // AddControl set the font before the state existed; set it again.
  auto* state = new ButtonState{std::move(picture), Resolution::Of(parent).Font(), false};
  SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return button;
}

bool SpeedButton::Pressed(HWND button) {
  const ButtonState* state = StateOf(button);
  return state != nullptr && state->pressed;
}

}  // namespace talvik::ui::win32
