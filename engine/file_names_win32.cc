// A file by its name on Windows: the path separators, removing it, renaming it over another,
// counting its names, its stamp, what stands under a name, and flushing it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <string>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/file_links_win32.h"
#include "engine/io_faults.h"
#include "engine/paths.h"
#include "engine/win32_file_layer.h"
#include "engine/win32_handles.h"

namespace talvik {

char PathSeparator() { return '\\'; }

const char* PathSeparators() { return "/\\"; }

bool RemoveFile(const std::string& path) noexcept {
  try {
    std::wstring wide;
    return !InjectedFault(io_faults::Step::kRemove, path) && ToWide(path, wide) &&
           ::DeleteFileW(wide.c_str());
  } catch (...) {
    return false;
  }
}

void RemoveFileOrThrow(const std::string& path) {
  std::wstring wide;
  if (InjectedFault(io_faults::Step::kRemove, path) || !ToWide(path, wide)) {
    ThrowIoError(path, LastError());
  }
  // Wine deletes what a Unix link leads to, not the link: a file that leads
  // elsewhere is not deleted here.
  if (IsSymbolicLink(path)) ThrowIoError(path, ERROR_ACCESS_DENIED);
  if (!::DeleteFileW(wide.c_str())) ThrowIoError(path, LastError());
  // A program that holds the file and shares its deletion keeps it in its
  // directory until it closes it: it is not gone.
  if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    ThrowIoError(path, ERROR_ACCESS_DENIED);
  }
}

int64_t LinkCount(const std::string& path) {
  // Only the file's attributes are asked, sharing everything: whoever holds
  // the table, its names can be counted.
  std::wstring wide;
  if (!ToWide(path, wide)) return 0;
  const UniqueHandle handle(::CreateFileW(
      wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.is_open()) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(handle.get(), &info)
             ? static_cast<int64_t>(info.nNumberOfLinks)
             : 0;
}

void RenameReplace(const std::string& from, const std::string& to) {
  std::wstring wide_from;
  std::wstring wide_to;
  if (InjectedFault(io_faults::Step::kRename, to) || !ToWide(from, wide_from) ||
      !ToWide(to, wide_to) ||
      !::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowIoError(to, LastError());
  }
}

std::optional<File::Stamp> StampOf(const std::string& path) {
  std::wstring wide;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!ToWide(path, wide) || !::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return File::Stamp{static_cast<int64_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow),
                     static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                          data.ftLastWriteTime.dwLowDateTime)};
}

bool IsSymbolicLink(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  const UniqueHandle opened = OpenToLookAt(wide);
  return opened.is_open() && ReachesElsewhere(opened.get(), path);
}

bool PathExists(const std::string& path) {
  std::wstring wide;
  return ToWide(path, wide) && ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void SyncFile(const std::string& path) {
  if (InjectedFault(io_faults::Step::kFlush, path)) ThrowIoError(path, LastError());
  std::wstring wide;
  if (!ToWide(path, wide)) ThrowIoError(path, LastError());
  // Flushing needs the right to write, which a read-only file refuses: the
  // attribute is set aside for the flush.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  const bool read_only =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only) {
    ::SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  int code = 0;
  {
    const UniqueHandle file =
        OpenHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (!file.is_open() || !::FlushFileBuffers(file.get())) code = LastError();
  }
  if (read_only) ::SetFileAttributesW(wide.c_str(), attributes);
  if (code != 0) ThrowIoError(path, code);
}

}  // namespace talvik
