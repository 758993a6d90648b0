/*
 * Lets long work inside a handler keep the windows alive, by pumping the thread's waiting messages
 * and offering pump and busy cursor through the one BusyPort of Busy().
 */
#include "ui/win32/events.h"

#include <windows.h>

#include "ui/win32/busy_cursor.h"

namespace talvik::ui::win32 {
namespace {

class Win32Busy : public common::BusyPort {
 public:
  void BeginBusyCursor() override { win32::BeginBusyCursor(); }
  void EndBusyCursor() override { win32::EndBusyCursor(); }
  void DispatchPendingEvents(Input input) override { win32::DispatchPendingEvents(input); }
};

}  // namespace

void DispatchPendingEvents(common::BusyPort::Input input) {
  const UINT which = input == common::BusyPort::Input::kHeld
                         ? PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE
                         : 0;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | which)) {
    // Reposted because PeekMessageW has removed it; returning at once leaves it for the outer loop
    // to end on.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

common::BusyPort& Busy() {
  static Win32Busy busy;
  return busy;
}

}  // namespace talvik::ui::win32
