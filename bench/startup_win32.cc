// talvik-startup-time: how long talvik.exe's start-up takes up to its
// visible main window, without the 3000 ms pause that keeps the splash up.
// It runs the program's own start-up (splash library beside this tool,
// windows created, placement and directory restored, splash taken down,
// quick search) with the pause set to 0, prints the milliseconds, closes
// the main window and ends the program. ApplicationKey is that of this
// tool's name, HKCU\Software\Grimbol\talvik-startup-time.
//
//   cmake --build build/windows/release --target talvik-startup-time
//   wine build/windows/release/bin/talvik-startup-time.exe

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <cstdio>

#include "engine/working_state.h"
#include "ui/win32/controls.h"
#include "ui/win32/main_window.h"
#include "ui/win32/startup.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main() {
  LARGE_INTEGER begin, shown, ended;
  QueryPerformanceCounter(&begin);
  talvik::ui::win32::RegisterCommonControls();
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool visible = false;
  bool splash = false;
  {
    talvik::WorkingState state;
    talvik::ui::win32::StartupOptions options;
    options.pause_ms = 0;
    talvik::ui::win32::Win32Program program(state, options);
    program.Start();
    QueryPerformanceCounter(&shown);
    visible = IsWindowVisible(program.main_window().hwnd()) != FALSE;
    splash = program.splash().has_show_logo_info();
    program.main_window().Close();
  }
  QueryPerformanceCounter(&ended);
  if (SUCCEEDED(com)) CoUninitialize();
  std::printf("start-up to the visible main window, pause 0: %.1f ms (splash %s)\n",
              Milliseconds(begin, shown), splash ? "shown" : "absent");
  std::printf("end of the program: %.1f ms\n", Milliseconds(shown, ended));
  return visible ? 0 : 1;
}
