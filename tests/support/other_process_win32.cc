// Windows has no fork: the other program is talvik_hold_file.exe, which lies
// beside the test executable. It opens the file with the share mode asked
// for, answers 'y' (held) or 'n' on its standard output, and keeps the file
// until its standard input closes.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/other_process.h"
#include "text/wide_text.h"

namespace talvik::testing {
namespace {

// The helper program, in the directory of the running executable.
std::wstring HelperPath() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) throw std::runtime_error("GetModuleFileNameW failed");
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  return self.substr(0, self.find_last_of(L"\\/") + 1) + L"talvik_hold_file.exe";
}

// A pipe whose `child_end` is inherited and whose other end is not.
void MakePipe(HANDLE& read, HANDLE& write, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!::CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

// Closes the child's standard input, which makes it close the file and end,
// and waits until it has.
void LetGo(void*& release, void*& process) {
  if (release != nullptr) ::CloseHandle(std::exchange(release, nullptr));
  if (process == nullptr) return;
  HANDLE child = std::exchange(process, nullptr);
  if (::WaitForSingleObject(child, 10000) != WAIT_OBJECT_0) {
    ::TerminateProcess(child, 1);
    ::WaitForSingleObject(child, INFINITE);
  }
  ::CloseHandle(child);
}

// Starts the helper with `mode`, `path` and, when not negative, `ms`, and
// waits for its answer: true for 'y'.
bool StartHelper(const wchar_t* mode, const std::string& path, int ms, void*& process,
                 void*& release) {
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
  MakePipe(in_read, in_write, true);
  MakePipe(out_read, out_write, false);

  const std::wstring helper = HelperPath();
  std::wstring command = L"\"" + helper + L"\" " + mode + L" \"" + Utf8ToWide(path) + L"\"";
  if (ms >= 0) command += L" " + std::to_wstring(ms);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  const BOOL started = ::CreateProcessW(helper.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  if (!started) {
    ::CloseHandle(in_write);
    ::CloseHandle(out_read);
    throw std::runtime_error("cannot start talvik_hold_file.exe");
  }
  ::CloseHandle(child.hThread);
  process = child.hProcess;
  release = in_write;

  char answer = 'n';
  DWORD got = 0;
  ::ReadFile(out_read, &answer, 1, &got, nullptr);
  ::CloseHandle(out_read);
  return got == 1 && answer == 'y';
}

}  // namespace

OtherProcess::OtherProcess(const std::string& path, Hold how, int let_go_after_ms) {
  const wchar_t* mode = how == Hold::kOpenOnly            ? L"shared"
                        : how == Hold::kOpenSharingDelete ? L"sharing-all"
                                                          : L"exclusive";
  if (!StartHelper(mode, path, let_go_after_ms, process_, release_)) {
    LetGo(release_, process_);
    throw std::runtime_error("the other process could not hold " + path);
  }
}

RecordAppender::RecordAppender(const std::string& path, int limit_ms) {
  if (!StartHelper(L"append", path, limit_ms, process_, release_)) {
    LetGo(release_, process_);
    throw std::runtime_error("the other process did not start for " + path);
  }
}

RecordAppender::~RecordAppender() { LetGo(release_, process_); }

bool RecordAppender::Appended() {
  if (process_ == nullptr) return false;
  ::WaitForSingleObject(process_, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process_, &code);
  LetGo(release_, process_);
  return code == 0;
}

OtherProcess::~OtherProcess() { LetGo(release_, process_); }

}  // namespace talvik::testing
