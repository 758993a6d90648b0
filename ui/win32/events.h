#pragma once

// The event loop's pieces outside the loop itself: dispatching what is
// waiting while a run works inside a handler, and the program's busy
// cursor (busy_cursor.h) and this pump as the ports of ui/common take them.

#include "ui/common/busy_port.h"

namespace talvik::ui::win32 {

// Dispatches the messages waiting in this thread's queue and returns: every
// one of them, or with Input::kHeld only repaints, timers, posted and sent
// messages, the user's input left waiting. A WM_QUIT met here is posted
// again for the loop that owns it.
void DispatchPendingEvents(common::BusyPort::Input input = common::BusyPort::Input::kDispatched);

common::BusyPort& Busy();

}  // namespace talvik::ui::win32
