// talvik_hold_file MODE PATH [MS]: another program holding a file, for the
// tests of the Windows file layer. MODE "exclusive" opens PATH for reading and
// writing with share mode 0; "shared" opens it for reading, sharing reading
// and writing; "sharing-all" shares its deletion too. Answers 'y' (held) or
// 'n' on standard output, then keeps the file open until standard input
// closes, or closes it after MS milliseconds.
//
// MODE "append" is a program of the 7.x platform adding a record to a table:
// it answers 'y' at once, then tries to open PATH (reading and writing,
// sharing everything) again and again for up to MS milliseconds; once it
// has it, it appends one record of 'A's after the table's last, writes the
// end mark and raises the record count. Exits 0 when it appended, 3 when it
// never got the table.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#include <string_view>

namespace {

bool ReadAt(HANDLE file, DWORD offset, void* data, DWORD size) {
  OVERLAPPED at{};
  at.Offset = offset;
  DWORD done = 0;
  return ::ReadFile(file, data, size, &done, &at) && done == size;
}

bool WriteAt(HANDLE file, DWORD offset, const void* data, DWORD size) {
  OVERLAPPED at{};
  at.Offset = offset;
  DWORD done = 0;
  return ::WriteFile(file, data, size, &done, &at) && done == size;
}

int AppendRecord(const wchar_t* path, DWORD limit_ms) {
  const ULONGLONG until = ::GetTickCount64() + limit_ms;
  HANDLE file = INVALID_HANDLE_VALUE;
  while (file == INVALID_HANDLE_VALUE && ::GetTickCount64() < until) {
    file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) return 3;
  unsigned char header[12] = {};
  bool done = ReadAt(file, 0, header, sizeof header);
  const DWORD count = header[4] | (header[5] << 8) | (header[6] << 16) | (DWORD{header[7]} << 24);
  const DWORD header_length = header[8] | (header[9] << 8);
  const DWORD record_length = header[10] | (header[11] << 8);
  char record[65536];
  record[0] = ' ';
  for (DWORD i = 1; i < record_length && i < sizeof record; ++i) record[i] = 'A';
  record[record_length] = 0x1A;
  const DWORD raised = count + 1;
  const unsigned char count_bytes[4] = {
      static_cast<unsigned char>(raised), static_cast<unsigned char>(raised >> 8),
      static_cast<unsigned char>(raised >> 16), static_cast<unsigned char>(raised >> 24)};
  done = done && record_length > 0 && record_length < sizeof record &&
         WriteAt(file, header_length + count * record_length, record, record_length + 1) &&
         WriteAt(file, 4, count_bytes, sizeof count_bytes);
  ::CloseHandle(file);
  return done ? 0 : 4;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD done = 0;
  if (argv == nullptr || (argc != 3 && argc != 4)) {
    ::WriteFile(out, "n", 1, &done, nullptr);
    return 2;
  }
  const std::wstring_view mode(argv[1]);
  if (mode == L"append") {
    ::WriteFile(out, "y", 1, &done, nullptr);
    const int appended =
        AppendRecord(argv[2], argc == 4 ? std::wcstoul(argv[3], nullptr, 10) : 10000);
    ::LocalFree(argv);
    return appended;
  }
  const bool exclusive = mode == L"exclusive";
  const DWORD share = exclusive ? 0
                      : mode == L"sharing-all"
                          ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                          : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = ::CreateFileW(argv[2], exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
