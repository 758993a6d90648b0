// Ctrl+C and Ctrl+Break in a Windows console. The system calls the handler
// on a thread of its own: the first one asks to stop after the table in
// hand; the handler then lets the next one through to the system's own,
// which ends the program at once. Closing the console, logging off and
// shutting down are left to the system.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <csignal>

#include "cli/interrupt.h"
#include "cli/platform.h"

namespace talvik::cli {
namespace {

std::atomic<int> g_signal{0};

constexpr char kStopNotice[] =
    "\nОстановка после текущей таблицы (повторное прерывание остановит сразу)\n";

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  int none = 0;
  if (!g_signal.compare_exchange_strong(none, event == CTRL_C_EVENT ? SIGINT : SIGBREAK)) {
    return FALSE;
  }
  Write(Stream::kErr, kStopNotice);
  return TRUE;
}

}  // namespace

InterruptGuard::InterruptGuard() { ::SetConsoleCtrlHandler(OnControl, TRUE); }

InterruptGuard::~InterruptGuard() { ::SetConsoleCtrlHandler(OnControl, FALSE); }

int InterruptSignal() { return g_signal.load(); }

}  // namespace talvik::cli
