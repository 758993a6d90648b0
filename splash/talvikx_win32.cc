// Talvikx.dll: a small splash window with the product's name and version,
// shown while the desktop program starts. Two entry points with C linkage:
//   ShowLogoInfo(product, version)  shows the splash, a topmost window
//                                   without a frame; an empty or null text
//                                   (UTF-8) takes the built-in name or
//                                   version;
//   StopLogo()                      takes it down.
// Both are called on the program's user-interface thread; StopLogo does
// nothing when no splash is up, and a second ShowLogoInfo nothing while
// one is.

#include <windows.h>

#include <string>

#define TALVIKX_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr const wchar_t* kWindowClass = L"TalvikxSplash";
constexpr int kWidth = 380;
constexpr int kHeight = 170;

// Doubles as the state of the splash: null means none is up, which both entry points test first.
HWND splash = nullptr;
// Kept at namespace scope because WM_PAINT can arrive after ShowLogoInfo has returned, when the
// caller's strings may be gone.
std::wstring product_text;
std::wstring version_text;

// Finds the module that holds this very function, so the class and the window belong to the DLL
// and not to the program that loaded it. The reference count stays as it was, so there is nothing
// to free.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

std::wstring Wide(const char* text) {
  // With -1 the length counts the terminating zero: "abc" gives 4. Zero means failure and 1 an
  // empty text; both end as an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return L"";
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  wide.pop_back();  // the terminating zero
  return wide;
}

std::wstring TextOr(const char* text, const wchar_t* fallback) {
  return text != nullptr && *text != '\0' ? Wide(text) : std::wstring(fallback);
}

void PutText(HDC dc, const std::wstring& text, int top, int height, int pixels, bool bold,
             COLORREF colour) {
  // A negative height asks for the height of the characters themselves, without the internal
  // leading.
  HFONT font = CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  RECT area{0, top, kWidth, top + height};
  DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // A font still selected into a device context must not be deleted, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(font);
}

void Paint(HDC dc) {
  // A diagonal gradient from navy to light blue, in bands.
  for (int x = 0; x < kWidth + kHeight; x += 4) {
    // x runs from 0 to 548 of 550, so t ends just under 1 and the colour close to (16, 132, 208).
    const double t = static_cast<double>(x) / (kWidth + kHeight);
    HBRUSH band = CreateSolidBrush(
        RGB(static_cast<int>(16 * t), static_cast<int>(132 * t), static_cast<int>(128 + 80 * t)));
    // Each band leans left by the window's height, so x must run past kWidth by kHeight for the
    // last bands to reach the lower right corner: at x = 548 the bottom edge starts at 378.
    const POINT corners[] = {
        {x, 0}, {x + 4, 0}, {x + 4 - kHeight, kHeight}, {x - kHeight, kHeight}};
    HGDIOBJ old_brush = SelectObject(dc, band);
    // Without a pen the polygons get no outline, which would show as stripes between the bands.
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, corners, 4);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(band);
  }
  HPEN frame = CreatePen(PS_SOLID, 2, RGB(150, 170, 220));
  HGDIOBJ old_pen = SelectObject(dc, frame);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 1, 1, kWidth - 1, kHeight - 1);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(frame);

  SetBkMode(dc, TRANSPARENT);
  PutText(dc, product_text, 30, 50, 30, true, RGB(255, 255, 255));
  PutText(dc, L"проверка и ремонт таблиц DBF", 86, 20, 13, false, RGB(255, 255, 255));
  PutText(dc, L"ver. " + version_text, 126, 20, 13, false, RGB(255, 236, 160));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    Paint(dc);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool RegisterWindowClass() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  // The class outlives StopLogo, so a second showing finds it registered here; registering it
  // again would fail.
  if (GetClassInfoExW(ThisModule(), kWindowClass, &window_class)) return true;
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WindowProc;
  window_class.hInstance = ThisModule();
  window_class.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
  window_class.lpszClassName = kWindowClass;
  return RegisterClassExW(&window_class) != 0;
}

}  // namespace

TALVIKX_EXPORT void ShowLogoInfo(const char* product, const char* version) {
  if (splash != nullptr || !RegisterWindowClass()) return;
  // Set before the window exists, since painting reads them.
  product_text = TextOr(product, L"Гримбол ТАЛВИК");
  version_text = TextOr(version, TALVIK_PRODUCT_VERSION);
  splash = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP,
                           (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                           (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth, kHeight, nullptr,
                           nullptr, ThisModule(), nullptr);
  if (splash == nullptr) return;
  ShowWindow(splash, SW_SHOWNOACTIVATE);
  // Paints at once through WindowProc, without waiting for a message loop to get to it.
  UpdateWindow(splash);
}

TALVIKX_EXPORT void StopLogo() {
  if (splash == nullptr) return;
  DestroyWindow(splash);
  splash = nullptr;
}
