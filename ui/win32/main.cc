// talvik.exe: the desktop program. It takes no arguments of its own.

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include "engine/working_state.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"
#include "ui/win32/startup.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
  talvik::ui::win32::RegisterCommonControls();
  // The shell's file information (drive and folder icons) wants COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 1;
  // A failure outside every handler (the windows could not be made) ends
  // the program with the error box instead of a crash.
  talvik::ui::win32::RunHandler([&result] {
    // The one working state of the program, shared by the engine, the
    // workflow and the windows.
    talvik::WorkingState state;
    talvik::ui::win32::Win32Program program(state);
    program.Start();
    result = program.Exec();
  });
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}
