/*
 * Turns the first SIGINT or SIGTERM into a number that working code polls through InterruptSignal;
 * the handler just stores it, restores the default actions and prints a notice.
 */
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "cli/interrupt.h"

namespace talvik::cli {
namespace {

volatile std::sig_atomic_t g_signal = 0;

constexpr char kStopNotice[] =
    "\nОстановка после текущей таблицы (повторное прерывание остановит сразу)\n";

void Default(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

extern "C" void OnInterrupt(int signal_number) {
  g_signal = signal_number;
  // The next one ends the program.
  Default(SIGINT);
  // Both signals go back to the default, so SIGTERM after Ctrl+C also ends the program.
  Default(SIGTERM);
  // A signal handler may call write but not stdio; the - 1 leaves out the terminating null.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, kStopNotice, sizeof kStopNotice - 1);
}

}  // namespace

InterruptGuard::InterruptGuard() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting for its answer returns at once.
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

InterruptGuard::~InterruptGuard() {
  Default(SIGINT);
  Default(SIGTERM);
}

int InterruptSignal() { return g_signal; }

}  // namespace talvik::cli
