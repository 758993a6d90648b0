// talvik-cli.exe started with CreateProcessW, its standard streams pipes.
// The program is found from the directory of the running test executable:
// TALVIK_CLI_PATH is relative to it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "tests/cli/cli_process.h"
#include "text/wide_text.h"

namespace talvik::testing {
namespace {

std::wstring ProgramPath() {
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
  return self.substr(0, self.find_last_of(L"\\/") + 1) + Utf8ToWide(TALVIK_CLI_PATH);
}

// `argument` as the command line carries it to CommandLineToArgvW: quoted
// when it has blanks or quotes or is empty, with the backslashes before a
// quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L'"';
}

// A pipe whose child end is inherited and whose other end is not.
void MakePipe(HANDLE& read, HANDLE& write, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!::CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

// Everything that comes through `pipe` until its writer closes it, with
// "\r\n" read as "\n".
std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  ::CloseHandle(pipe);
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  MakePipe(in_read, in_write, true);
  MakePipe(out_read, out_write, false);
  MakePipe(err_read, err_write, false);

  const std::wstring program = ProgramPath();
  std::wstring command = Quoted(program);
  for (const std::string& arg : args) command += L" " + Quoted(Utf8ToWide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION child{};
  const BOOL started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  for (HANDLE child_end : {in_read, out_write, err_write}) ::CloseHandle(child_end);
  if (!started) {
    for (HANDLE ours : {in_write, out_read, err_read}) ::CloseHandle(ours);
    throw std::runtime_error("cannot start talvik-cli.exe");
  }
  ::CloseHandle(child.hThread);

  // The input is small: it fits the pipe, so writing it first cannot block.
  DWORD written = 0;
  if (!input.empty()) {
    ::WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  }
  ::CloseHandle(in_write);

  CliResult result;
  std::thread err_reader([&] { result.err = ReadAll(err_read); });
  result.out = ReadAll(out_read);
  err_reader.join();
  if (::WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
    ::TerminateProcess(child.hProcess, 1);
    ::WaitForSingleObject(child.hProcess, INFINITE);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(child.hProcess, &code);
  ::CloseHandle(child.hProcess);
  result.exit_code = static_cast<int>(code);
  return result;
}

// No pseudo-terminals on Windows: started() is false, and the tests that
// need one skip.
TerminalCli::TerminalCli(const std::vector<std::string>&) {}
TerminalCli::~TerminalCli() = default;
bool TerminalCli::WaitFor(const std::string&, size_t, std::chrono::milliseconds) { return false; }
void TerminalCli::Type(const std::string&) {}
void TerminalCli::Signal(int) {}
int TerminalCli::Finish() { return -1; }

}  // namespace talvik::testing
