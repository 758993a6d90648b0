// A splash library for the start-up tests that shows nothing and records
// its calls: how many, and what the program's main window was like at each.
// Built twice: with both entry points, and (TALVIKX_STOP_ONLY) with
// StopLogo alone.

#include <windows.h>

#define EXPORT extern "C" __declspec(dllexport)

namespace {

int show_calls = 0;
int stop_calls = 0;
bool main_window_at_show = false;   // TCure existed when ShowLogoInfo ran
bool empty_texts_at_show = false;   // both texts given and empty
bool main_visible_at_stop = false;  // TCure was visible when StopLogo ran

}  // namespace

#ifndef TALVIKX_STOP_ONLY
EXPORT void ShowLogoInfo(const char* product, const char* version) {
  ++show_calls;
  main_window_at_show = FindWindowW(L"TCure", nullptr) != nullptr;
  empty_texts_at_show =
      product != nullptr && version != nullptr && *product == '\0' && *version == '\0';
}
#endif

EXPORT void StopLogo() {
  ++stop_calls;
  HWND main_window = FindWindowW(L"TCure", nullptr);
  main_visible_at_stop = main_window != nullptr && IsWindowVisible(main_window);
}

EXPORT int ShowCalls() { return show_calls; }
EXPORT int StopCalls() { return stop_calls; }
EXPORT int MainWindowAtShow() { return main_window_at_show ? 1 : 0; }
EXPORT int EmptyTextsAtShow() { return empty_texts_at_show ? 1 : 0; }
EXPORT int MainVisibleAtStop() { return main_visible_at_stop ? 1 : 0; }
