#pragma once

// How alive the desktop program keeps while it packs one big table: the
// tray icon's frames that moved on, out of the 150 ms frames the pack took.
// Each toolkit's talvik-tray-frames packs the tables of a directory through
// its real windows and prints one line for bench/run.sh:
//
//   tray-frames advanced=19 expected=20 elapsed_ms=3012.4

#include <chrono>
#include <cstdio>

#include "ui/common/tray.h"

namespace talvik::bench {

// Times `pack` (which packs through the program's windows) and prints how
// many frames `advanced` (the tray's count of moved frames) gained of those
// its time holds. 0 when the pack took less than one frame.
template <class Pack, class Advanced>
int ReportTrayFrames(Pack pack, Advanced advanced) {
  const int before = advanced();
  const auto start = std::chrono::steady_clock::now();
  pack();
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  const int moved = advanced() - before;
  const int expected = static_cast<int>(elapsed.count()) / ui::common::TrayFrames::kFrameIntervalMs;
  std::printf("tray-frames advanced=%d expected=%d elapsed_ms=%.1f\n", moved, expected,
              elapsed.count());
  std::fflush(stdout);
  return expected > 0 ? 0 : 1;
}

}  // namespace talvik::bench
