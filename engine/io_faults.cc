// The file layer's test seam (io_faults.h), compiled only into builds with
// TALVIK_FAULT_SEAM.

#include "engine/io_faults.h"

#include <utility>

namespace talvik::io_faults {
namespace {

int g_fail_at = 0;
int g_fail_code = 0;
// Every step from g_fail_at on fails, not only that one.
bool g_fail_on = false;
// Steps are recorded only once a test has armed the seam.
bool g_recording = false;
std::vector<Step> g_steps;
std::function<void(Step, const std::string&)> g_observer;
int64_t g_free_space = -1;

void Arm(int n, int code, bool from_then_on) {
  g_fail_at = n;
  g_fail_code = code;
  g_fail_on = from_then_on;
  g_recording = true;
  g_steps.clear();
}

}  // namespace

void FailNth(int n, int code) { Arm(n, code, false); }

void FailFrom(int n, int code) { Arm(n, code, true); }

void Clear() {
  FailNth(0, 0);
  g_free_space = -1;
}

int Operations() { return static_cast<int>(g_steps.size()); }

const std::vector<Step>& Steps() { return g_steps; }

void SetObserver(std::function<void(Step, const std::string&)> observer) {
  g_observer = std::move(observer);
}

void SetFreeDiskSpace(int64_t bytes) { g_free_space = bytes < 0 ? -1 : bytes; }

bool FakeFreeDiskSpace(int64_t& bytes) {
  if (g_free_space < 0) return false;
  bytes = g_free_space;
  return true;
}

bool Fails(Step kind, const std::string& path, int& code) {
  if (g_observer) g_observer(kind, path);
  if (!g_recording) return false;
  g_steps.push_back(kind);
  if (g_fail_at == 0) return false;
  const int step = Operations();
  if (g_fail_on ? step < g_fail_at : step != g_fail_at) return false;
  code = g_fail_code;
  return true;
}

}  // namespace talvik::io_faults
