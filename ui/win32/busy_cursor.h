#pragma once

// The hourglass while a scan or a run works: shown at once and kept over
// the program's windows, whose window procedures answer WM_SETCURSOR with
// it (KeepBusyCursor), until the last BeginBusyCursor is matched.

#include <windows.h>

namespace talvik::ui::win32 {

void BeginBusyCursor();
void EndBusyCursor();
bool BusyCursorShown();
// For WM_SETCURSOR: sets the hourglass and returns true while it is shown.
bool KeepBusyCursor();

}  // namespace talvik::ui::win32
