// What the POSIX and Windows file layers share: the ownership of a handle and
// the test seam.

#include <utility>

#include "engine/file_io.h"
#include "engine/io_faults.h"

namespace talvik {

File::~File() { Close(); }

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      guard_(std::exchange(other.guard_, Guard::kNone)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    guard_ = std::exchange(other.guard_, Guard::kNone);
  }
  return *this;
}

namespace io_faults {
namespace {

int g_fail_at = 0;
int g_fail_code = 0;
// Steps are recorded only once a test has armed the seam.
bool g_recording = false;
std::vector<Step> g_steps;
std::function<void(Step, const std::string&)> g_observer;
int64_t g_free_space = -1;

}  // namespace

void FailNth(int n, int code) {
  g_fail_at = n;
  g_fail_code = code;
  g_recording = true;
  g_steps.clear();
}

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
  if (g_fail_at == 0 || Operations() != g_fail_at) return false;
  code = g_fail_code;
  return true;
}

}  // namespace io_faults
}  // namespace talvik
