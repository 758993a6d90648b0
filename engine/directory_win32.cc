// Directories on Windows: renaming, flushing, listing, creating and
// removing them, the room left on their disk, and whether one lies inside
// another.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/file_links_win32.h"
#include "engine/io_faults.h"
#include "engine/paths.h"
#include "engine/win32_file_layer.h"
#include "engine/win32_handles.h"
#include "text/wide_text.h"

namespace talvik {
namespace {

void RemoveTreeAt(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      ::SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    ::DeleteFileW(wide.c_str());
    return;
  }
  // A junction or a directory link goes, never what it points to.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    std::vector<std::string> names;
    if (std::wstring pattern; ToWide(JoinPath(path, "*"), pattern)) {
      WIN32_FIND_DATAW entry{};
      const UniqueFind find(::FindFirstFileW(pattern.c_str(), &entry));
      if (find.is_open()) {
        do {
          const std::wstring_view name(entry.cFileName);
          if (name != L"." && name != L"..") names.push_back(WideToUtf8(name));
        } while (::FindNextFileW(find.get(), &entry));
      }
    }
    // Each search closed before the next level is entered.
    for (const std::string& name : names) RemoveTreeAt(JoinPath(path, name));
  }
  ::RemoveDirectoryW(wide.c_str());
}

// The path the file system itself gives the existing directory `path`, with
// links and junctions resolved; nothing when it cannot be opened.
std::optional<std::wstring> FinalPath(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return std::nullopt;
  const UniqueHandle directory = OpenToLookAt(wide);
  if (!directory.is_open()) return std::nullopt;
  if (std::optional<std::wstring> found = FinalPathOf(directory.get())) return found;
  // Without the system's own name: the full path as written.
  std::wstring full = FullPathOf(wide);
  if (full.empty()) return std::nullopt;
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  return full;
}

}  // namespace

void RenameDirectoryNew(const std::string& from, const std::string& to) {
  std::wstring wide_from;
  std::wstring wide_to;
  if (InjectedFault(io_faults::Step::kRename, to) || !ToWide(from, wide_from) ||
      !ToWide(to, wide_to) ||
      !::MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    ThrowIoError(to, LastError());
  }
}

void SyncDirectory(const std::string& directory) {
  // Nothing to do: RenameReplace asks for MOVEFILE_WRITE_THROUGH, which
  // returns only once the rename is on the disk. (Windows has no documented
  // flush of a directory's entries; FlushFileBuffers on a directory handle
  // wants write access to the directory itself, which shares often deny.)
  // Still one step of the test seam, as on POSIX.
  if (InjectedFault(io_faults::Step::kDirectoryFlush, directory)) {
    ThrowIoError(directory, LastError());
  }
}

std::vector<std::string> ListDirectory(const std::string& directory) {
  const std::string shown = directory.empty() ? std::string(".") : directory;
  if (InjectedFault(io_faults::Step::kList, shown)) ThrowIoError(shown, LastError());
  std::vector<std::string> names;
  std::wstring wide;
  if (!ToWide(JoinPath(shown, "*"), wide)) ThrowIoError(shown, LastError());
  WIN32_FIND_DATAW entry{};
  const UniqueFind find(::FindFirstFileW(wide.c_str(), &entry));
  if (!find.is_open()) {
    // An empty drive's root has not even "." and "..".
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
    ThrowIoError(shown, LastError());
  }
  do {
    const std::wstring_view name(entry.cFileName);
    if (name == L"." || name == L"..") continue;
    // A name the system cannot spell (an unpaired surrogate, or bytes that
    // Wine shows as U+FFFD) may not reach its file, or may reach another
    // that reads the same: its short name, where it has one, reaches it.
    std::string utf8 = WideToUtf8(name);
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos && entry.cAlternateFileName[0] != L'\0') {
      utf8 = WideToUtf8(entry.cAlternateFileName);
    }
    names.push_back(std::move(utf8));
  } while (::FindNextFileW(find.get(), &entry));
  const int code = LastError();
  if (code != ERROR_NO_MORE_FILES) ThrowIoError(shown, code);
  return names;
}

std::vector<DirectoryEntry> ListDirectoryEntries(const std::string& directory) {
  const std::string shown = directory.empty() ? std::string(".") : directory;
  std::wstring wide;
  if (!ToWide(JoinPath(shown, "*"), wide)) ThrowCannotOpen(shown);
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAW entry{};
  const UniqueFind find(::FindFirstFileW(wide.c_str(), &entry));
  if (!find.is_open()) {
    // Only a drive's empty root has not even "." and "..".
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
    ThrowCannotOpen(shown);
  }
  do {
    const std::wstring_view name(entry.cFileName);
    if (name == L"." || name == L"..") continue;
    DirectoryEntry& added = entries.emplace_back();
    added.name = WideToUtf8(name);
    const DWORD attributes = entry.dwFileAttributes;
    if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
      added.kind = EntryKind::kOther;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      added.kind = EntryKind::kDirectory;
    } else {
      added.kind = EntryKind::kFile;
      added.size = static_cast<int64_t>((uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow);
    }
  } while (::FindNextFileW(find.get(), &entry));
  if (::GetLastError() != ERROR_NO_MORE_FILES) ThrowCannotOpen(shown);
  return entries;
}

void CreateDirectoryNew(const std::string& path, const std::string& /*like*/) {
  // The new directory inherits its permissions from its parent, as every
  // directory a program creates there does.
  std::wstring wide;
  if (InjectedFault(io_faults::Step::kCreate, path) || !ToWide(path, wide) ||
      !::CreateDirectoryW(wide.c_str(), nullptr)) {
    ThrowCannotCreate(path);
  }
}

int64_t FreeDiskSpace(const std::string& directory) {
  int64_t fake = 0;
  if (io_faults::FakeFreeDiskSpace(fake)) return fake;
  std::wstring wide;
  ULARGE_INTEGER available{};
  if (!ToWide(directory.empty() ? std::string(".") : directory, wide) ||
      !::GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) {
    return -1;
  }
  return static_cast<int64_t>(std::min<uint64_t>(available.QuadPart, INT64_MAX));
}

// Windows has no flush of a whole file system that a program without the
// administrator's rights may call: each file is flushed on its own.
FileSystemFlush::FileSystemFlush(const std::string& directory) : directory_(directory) {}

FileSystemFlush::~FileSystemFlush() = default;

bool FileSystemFlush::FlushFileSystem() { return false; }

void RemoveTree(const std::string& path) noexcept {
  try {
    RemoveTreeAt(path);
  } catch (...) {
    // Out of memory for a name: what is left stays.
  }
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  const std::optional<std::wstring> inside = FinalPath(inner);
  const std::optional<std::wstring> container = FinalPath(outer);
  if (!inside || !container || inside->size() < container->size()) return false;
  const int length = static_cast<int>(container->size());
  // Names are matched without regard to case, as the file system does.
  if (::CompareStringOrdinal(inside->c_str(), length, container->c_str(), length, TRUE) !=
      CSTR_EQUAL) {
    return false;
  }
  return inside->size() == container->size() || (*inside)[container->size()] == L'\\';
}

}  // namespace talvik
