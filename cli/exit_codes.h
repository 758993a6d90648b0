#pragma once

// The exit codes of talvik-cli. Scripts depend on them: never renumber.

namespace talvik::cli {

// Nothing left to do: every table sound and not fragmented, or the run
// completed with every table it took repaired, packed or found sound.
inline constexpr int kExitDone = 0;
// Something is left to do: the check marked tables, a run left a table
// alone (its confirmation declined, or its header cannot be trusted).
inline constexpr int kExitLeftToDo = 1;
// An error stopped the work; its message is on stderr.
inline constexpr int kExitError = 2;
// Bad usage; the message and the usage are on stderr.
inline constexpr int kExitUsage = 64;
// Interrupted by a signal (SIGINT, SIGTERM): 128 + the signal's number, as
// shells report it, after the table in hand was finished.
inline constexpr int kExitSignalBase = 128;

}  // namespace talvik::cli
