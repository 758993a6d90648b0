#pragma once

// A file indexer, an antivirus scanner or a backup agent opens a table for a
// moment. An exclusive open that meets such a program waits a little and
// tries again before it gives up; a program that keeps the table open is
// still refused once the time is up.

#include <chrono>
#include <optional>
#include <thread>

namespace talvik {

inline constexpr std::chrono::milliseconds kHeldRetryFor{500};
inline constexpr std::chrono::milliseconds kHeldRetryStep{20};

// Calls `attempt` until it gives a value or kHeldRetryFor has passed since
// the first call, kHeldRetryStep apart. `attempt` returns an empty optional
// when the file is held by another program at that moment, and throws for
// any other failure. Empty when the file stayed held.
template <typename Attempt>
auto RetryWhileHeld(Attempt attempt) -> decltype(attempt()) {
  const auto deadline = std::chrono::steady_clock::now() + kHeldRetryFor;
  for (;;) {
    if (auto opened = attempt()) return opened;
    if (std::chrono::steady_clock::now() + kHeldRetryStep > deadline) return std::nullopt;
    std::this_thread::sleep_for(kHeldRetryStep);
  }
}

}  // namespace talvik
