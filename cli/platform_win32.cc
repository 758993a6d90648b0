// talvik-cli on Windows. Arguments come from the wide command line, and the
// console gets UTF-16 (WriteConsoleW, ReadConsoleW), so Cyrillic names and
// texts come through whatever the console's code page; pipes and files get
// the UTF-8 bytes, with the C runtime's "\r\n" line breaks.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "cli/interrupt.h"
#include "cli/platform.h"
#include "text/wide_text.h"

namespace talvik::cli {
namespace {

// Why the first failed write on stdout failed; empty while none did.
std::string g_stdout_failure;

void NoteFailure(Stream stream, std::string reason) {
  if (stream == Stream::kOut && g_stdout_failure.empty()) g_stdout_failure = std::move(reason);
}

// The console behind a standard handle, or nullptr when it is a pipe, a file
// or a device other than a console.
HANDLE Console(DWORD standard_handle) {
  HANDLE handle = ::GetStdHandle(standard_handle);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

// True when a key press waits in the console's input. Other events (focus,
// mouse, window size) are taken out of the way, so that a read that follows
// waits only for what is typed.
bool KeyWaiting(HANDLE input) {
  INPUT_RECORD record{};
  DWORD count = 0;
  while (::PeekConsoleInputW(input, &record, 1, &count) && count == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
    ::ReadConsoleInputW(input, &record, 1, &count);
  }
  return false;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void Write(Stream stream, std::string_view text) {
  const DWORD standard_handle = stream == Stream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  if (HANDLE console = Console(standard_handle)) {
    const std::wstring wide = Utf8ToWide(text);
    size_t written = 0;
    while (written < wide.size()) {
      DWORD done = 0;
      size_t chunk = std::min<size_t>(wide.size() - written, 8192);
      // A surrogate pair goes out whole.
      if (chunk > 1 && written + chunk < wide.size() &&
          IS_HIGH_SURROGATE(wide[written + chunk - 1])) {
        --chunk;
      }
      if (!::WriteConsoleW(console, wide.data() + written, static_cast<DWORD>(chunk), &done,
                           nullptr) ||
          done == 0) {
        NoteFailure(stream, "Windows error " + std::to_string(::GetLastError()));
        break;
      }
      written += done;
    }
    return;
  }
  std::FILE* file = stream == Stream::kOut ? stdout : stderr;
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0;
  if (!written || !flushed) NoteFailure(stream, std::strerror(errno != 0 ? errno : EIO));
}

std::string StdoutFailure() { return g_stdout_failure; }

// A Windows program opens files as handles, never in the place of a missing
// standard stream: nothing to guard, and a missing stdout fails on writing.
void GuardStandardStreams() {}

bool StdinIsTerminal() { return Console(STD_INPUT_HANDLE) != nullptr; }
bool StderrIsTerminal() { return Console(STD_ERROR_HANDLE) != nullptr; }

size_t TerminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE console = Console(STD_ERROR_HANDLE);
  if (console != nullptr && ::GetConsoleScreenBufferInfo(console, &info)) {
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 0) return static_cast<size_t>(width);
  }
  return 80;
}

bool ReadTerminalLine(std::string& line) {
  line.clear();
  HANDLE input = Console(STD_INPUT_HANDLE);
  if (input == nullptr) return false;
  std::wstring typed;
  for (;;) {
    if (InterruptSignal() != 0) return false;
    const DWORD waited = ::WaitForSingleObject(input, 100);
    if (waited == WAIT_TIMEOUT) continue;
    if (waited != WAIT_OBJECT_0) return false;
    if (!KeyWaiting(input)) continue;
    // Waits for the whole line; Ctrl+C ends the wait with nothing read.
    wchar_t buffer[256];
    DWORD got = 0;
    if (!::ReadConsoleW(input, buffer, 256, &got, nullptr)) {
      if (::GetLastError() == ERROR_OPERATION_ABORTED) continue;
      break;
    }
    typed.append(buffer, got);
    if (const size_t end = typed.find(L'\n'); end != std::wstring::npos) {
      typed.resize(end);
      if (!typed.empty() && typed.back() == L'\r') typed.pop_back();
      line = WideToUtf8(typed);
      return true;
    }
  }
  line = WideToUtf8(typed);
  return !line.empty();
}

DirectoryLook LookAtDirectory(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  if (wide.empty()) return {DirectoryState::kMissing, ERROR_INVALID_NAME};
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const auto code = static_cast<int>(::GetLastError());
    switch (code) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_NAME:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
        return {DirectoryState::kMissing, code};
      case ERROR_ACCESS_DENIED:
        return {DirectoryState::kDenied, code};
      default:
        return {DirectoryState::kOther, code};
    }
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {DirectoryState::kNotDirectory, 0};

  // A directory whose entries cannot be listed is of no use either.
  std::wstring pattern = wide;
  if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    ::FindClose(find);
    return {DirectoryState::kListable, 0};
  }
  const auto code = static_cast<int>(::GetLastError());
  // The root of an empty drive has no entries at all, not even ".".
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) {
    return {DirectoryState::kListable, 0};
  }
  if (code == ERROR_ACCESS_DENIED) return {DirectoryState::kDenied, code};
  return {DirectoryState::kOther, code};
}

bool IsPlainInShellWord(char c) { return c == '\\'; }

std::string QuotedShellWord(const std::string& word) { return "\"" + word + "\""; }

}  // namespace talvik::cli
