#pragma once

// The event loop's pieces outside the loop itself: dispatching what is
// waiting while a run works inside a handler.

namespace talvik::ui::win32 {

// Dispatches every message waiting in this thread's queue and returns. A
// WM_QUIT met here is posted again for the loop that owns it.
void DispatchPendingEvents();

}  // namespace talvik::ui::win32
