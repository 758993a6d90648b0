#pragma once

// The toolkit's busy cursor and event pump: one of each per toolkit, behind
// this one port. A scan or run (through DesktopWorkflowPort) and the copy of
// "Сохранить копию" (OnSaveCopyClicked) both use it.

namespace talvik::ui::common {

class BusyPort {
 public:
  virtual ~BusyPort() = default;

  // Shows the busy cursor on top of whatever cursor is shown; each call is
  // matched by one EndBusyCursor, and the last of them puts the cursor
  // back as it was.
  virtual void BeginBusyCursor() = 0;
  virtual void EndBusyCursor() = 0;

  // What a pump lets through.
  enum class Input {
    // Everything pending, the user's input too: between the tables of a
    // scan or run the finish button, the header window and the marks work.
    kDispatched,
    // Repaints, timers and the program's own messages; the user's input
    // waits until the work is done (the dialog stays as it is).
    kHeld,
  };
  // Dispatches what is pending and returns.
  virtual void DispatchPendingEvents(Input input) = 0;
};

}  // namespace talvik::ui::common
