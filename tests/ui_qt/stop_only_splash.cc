// A splash library that exports StopLogo alone, and counts its calls.

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_stop_logo_calls = 0;
}

EXPORT void StopLogo() { ++g_stop_logo_calls; }
EXPORT int StopLogoCalls() { return g_stop_logo_calls; }
