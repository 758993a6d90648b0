/*
 * Each conversion calls the system twice, first with no buffer to learn the size, then to fill a
 * string of exactly that size. Lengths are passed explicitly, so embedded nulls are converted too
 * and no terminator is counted.
 */
#include "text/wide_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <limits>

namespace talvik {
namespace {

// MultiByteToWideChar with `flags`; nothing when it fails or the text is too
// long for its int sizes.
std::optional<std::wstring> Convert(std::string_view utf8, DWORD flags) {
  // The system call fails on a zero length, so an empty text is answered here and stays distinct
  // from a failure.
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int in_size = static_cast<int>(utf8.size());
  const int size = ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), in_size, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), in_size, wide.data(), size);
  return wide;
}

}  // namespace

// Without the strict flag invalid bytes are replaced; any remaining failure becomes "", which
// callers can't tell from empty input.
std::wstring Utf8ToWide(std::string_view utf8) { return Convert(utf8, 0).value_or(L""); }

std::optional<std::wstring> ValidUtf8ToWide(std::string_view utf8) {
  return Convert(utf8, MB_ERR_INVALID_CHARS);
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty() || wide.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const int in_size = static_cast<int>(wide.size());
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), in_size, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), in_size, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace talvik
