// talvik_hold_file MODE PATH [MS]: another program holding a file, for the
// tests of the Windows file layer. MODE "exclusive" opens PATH for reading and
// writing with share mode 0; "shared" opens it for reading, sharing reading
// and writing. Answers 'y' (held) or 'n' on standard output, then keeps the
// file open until standard input closes, or closes it after MS milliseconds.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#include <string_view>

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD done = 0;
  if (argv == nullptr || (argc != 3 && argc != 4)) {
    ::WriteFile(out, "n", 1, &done, nullptr);
    return 2;
  }
  const bool exclusive = std::wstring_view(argv[1]) == L"exclusive";
  HANDLE file = ::CreateFileW(argv[2], exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool held = file != INVALID_HANDLE_VALUE;
  ::WriteFile(out, held ? "y" : "n", 1, &done, nullptr);
  if (held && argc == 4) {
    ::Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    ::CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  char byte = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &done, nullptr) && done != 0) {
  }
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  ::LocalFree(argv);
  return held ? 0 : 1;
}
