#pragma once

// The windows while one table is worked on. A scan or run can spend minutes
// on one big table; the engine reports its progress (bytes of the table
// done, out of all) as it goes, about once per 1 MiB. The desktop program
// turns those reports into two things, at most once every
// kLiveDispatchIntervalMs of the steady clock: pending events run (repaints,
// the tray's next frame, the finish button, which still stops the loop only
// after the table in hand; the workflow keeps ignoring other commands), and
// the tray icon's tip says how far the work is:
//   "Упаковка SC12.DBF — 3 из 8, 45 %"
//   "Упаковка SC12.DBF — 3 из 8, запись на диск" (read, now flushed)
// ("Проверка" for the check-and-mark scan, "Ремонт" for a repair run,
// "Упаковка" for a pack run).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "workflow/workflow_port.h"

namespace talvik::ui::common {

// Events run at most this often while a table is worked on: three times in
// each of the tray's 150 ms frames.
inline constexpr std::chrono::milliseconds kLiveDispatchInterval{50};

// The longest tip, in characters: what the Windows notification area takes
// (128 with the terminating zero). A long table name is shortened to fit.
inline constexpr size_t kTrayToolTipMaxCharacters = 127;

// Whole percent of `done` out of `total`, rounded down, 0 to 100; 0 when
// `total` is not positive.
int PercentDone(int64_t done, int64_t total);

// The tray's tip for the table `start` with `percent` of it done: the work,
// the table's file name, its place in the scan or run and the percentage;
// for a repair or pack at 100 %, that it is being written to the disk; then
// `last_line`, when there is one, on a line of its own.
inline constexpr const char* kWritingToDisk = "запись на диск";
std::string WorkToolTip(const TableStart& start, int percent, const std::string& last_line = "");

// Says when the next dispatch is due: at least `interval` of `clock` after
// the last one or the last Restart (before either: after the clock's
// epoch). The clock is not read before the first Restart or Due.
class DispatchPacer {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit DispatchPacer(Clock clock = &std::chrono::steady_clock::now,
                         std::chrono::milliseconds interval = kLiveDispatchInterval);

  // The interval starts afresh now.
  void Restart();
  // True, and the interval starts afresh, when it has run out.
  bool Due();

 private:
  Clock clock_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace talvik::ui::common
