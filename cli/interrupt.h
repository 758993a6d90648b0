#pragma once

// Ctrl+C (SIGINT) and SIGTERM during a scan or run: the first asks it to stop
// after the table in hand, as the desktop program's finish button does, so
// no table is left half changed; a second one ends the program at once.
// On Windows: Ctrl+C (SIGINT) and Ctrl+Break (SIGBREAK) in the console.

namespace talvik::cli {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// The signal that asked to stop; 0 when none did.
int InterruptSignal();

}  // namespace talvik::cli
