/*
 * Wraps the Win32 calls that the program's windows share: registering classes, making child
 * controls and tips, passing text, measuring and placing. Strings arrive and leave as UTF-8 and
 * are converted to UTF-16 at the system call. Controls and tips take their font and scale from the
 * parent's Resolution. A window class must be registered before a window of it is made, and the
 * common control classes before AddControl or MakeToolTips asks for one of them.
 */
#include "ui/win32/controls.h"

#include <commctrl.h>

#include "text/wide_text.h"
#include "ui/common/layout.h"

namespace talvik::ui::win32 {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterCommonControls() {
  // The static's initializer runs on the first call only, so later calls cost nothing; a failed
  // first attempt is not repeated.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC =
        ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_USEREX_CLASSES | ICC_BAR_CLASSES;
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
}

void RegisterWindowClass(const WindowClass& window_class) {
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  // Registering a name twice in one module fails, so a class found here is kept as it is, even if
  // `window_class` describes it differently.
  if (GetClassInfoExW(Instance(), window_class.name, &known)) return;
  WNDCLASSEXW added{};
  added.cbSize = sizeof added;
  added.style = window_class.style;
  added.lpfnWndProc = window_class.procedure;
  added.hInstance = Instance();
  // The icon of the program's resources (talvik.rc), where there is one.
  if (window_class.program_icon) added.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(1));
  if (window_class.cursor != nullptr) added.hCursor = LoadCursorW(nullptr, window_class.cursor);
  added.hbrBackground = window_class.background;
  added.lpszClassName = window_class.name;
  RegisterClassExW(&added);
}

HWND AddControl(HWND parent, const wchar_t* window_class, const std::string& text, DWORD style,
                RECT bounds, int id, DWORD ex_style) {
  // For a child window the menu parameter carries the control's id, the one that comes back in
  // WM_COMMAND and WM_NOTIFY.
  HWND control = CreateWindowExW(
      ex_style, window_class, Utf8ToWide(text).c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
      bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
  // A null control is returned as it is, so the caller sees the failure.
  if (control != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Resolution::Of(parent).Font()),
                 FALSE);
  }
  return control;
}

HWND MakeToolTips(HWND owner) {
  return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                         WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, Instance(), nullptr);
}

void AddToolTip(HWND control, const std::string& text) {
  HWND parent = GetParent(control);
  HWND tips = MakeToolTips(parent);
  std::wstring wide = Utf8ToWide(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  // With TTF_IDISHWND the id is the control's own handle, so the tip covers the whole control;
  // TTF_SUBCLASS lets the tip window watch the mouse itself.
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Long tips break into lines rather than run across the screen.
  SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, Resolution::Of(parent).Scaled(300));
}

void SetText(HWND window, const std::string& text) {
  SetWindowTextW(window, Utf8ToWide(text).c_str());
}

std::string Text(HWND window) {
  // One character more than the reported length, for the terminator GetWindowTextW writes; the
  // resize then cuts to what was copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return WideToUtf8(text);
}

std::wstring LinesOf(const std::wstring& text) {
  std::wstring lines;
  lines.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // A pair counts as one break: "a\r\nb" keeps its single break, while "a\n\nb" becomes two.
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      lines += L"\r\n";
      ++i;
    } else if (c == L'\r' || c == L'\n') {
      lines += L"\r\n";
    } else {
      lines += c;
    }
  }
  return lines;
}

SIZE TextExtent(HFONT font, const std::string& text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font);
  RECT bounds{};
  const std::wstring wide = LinesOf(Utf8ToWide(text));
  DrawTextW(screen, wide.c_str(), static_cast<int>(wide.size()), &bounds,
            DT_CALCRECT | DT_NOPREFIX);
  // The caller's font is taken out of the screen DC before the DC goes back; the font stays the
  // caller's.
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void CentreOnWorkArea(HWND window) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer{};
  GetWindowRect(window, &outer);
  const common::Point corner =
      common::CentredOn({work.left, work.top, work.right - work.left, work.bottom - work.top},
                        {outer.right - outer.left, outer.bottom - outer.top});
  SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace talvik::ui::win32
