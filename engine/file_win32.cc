// The Windows file layer's File: a file opened for exclusive use, to read it
// or shared, read, written, cut, flushed and stamped, and the commit point of
// a pack (ReplaceWithCopy). Exclusive use is the share mode: tables are opened with
// share mode 0, so nobody can open a table while the engine holds it, and a
// table that another program has open (with or without sharing) cannot be
// opened for exclusive use. Names are UTF-8 everywhere else in the system and
// UTF-16 from here on: they are converted at this edge (wide_text.h).
//
// Failure codes are the system's (GetLastError); IoErrorText gives the texts
// the users of the 7.x bases know.
//
// Its other jobs lie beside it: where a name leads (file_links_win32.cc),
// what a copy is given of the table (file_permissions_win32.cc), files by
// name (file_names_win32.cc), directories (directory_win32.cc), copies
// (file_copy_win32.cc).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/file_links_win32.h"
#include "engine/held_retry.h"
#include "engine/io_faults.h"
#include "engine/win32_file_layer.h"
#include "engine/win32_handles.h"
#include "text/wide_text.h"

namespace talvik {

bool ToWide(const std::string& utf8, std::wstring& wide) {
  std::optional<std::wstring> converted = ValidUtf8ToWide(utf8);
  if (!converted) {
    wide.clear();
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  wide = std::move(*converted);
  return true;
}

UniqueHandle OpenHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  std::wstring wide;
  if (!ToWide(path, wide)) return UniqueHandle();
  UniqueHandle handle(::CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.is_open()) return handle;
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
    handle.reset();
    ::SetLastError(ERROR_ACCESS_DENIED);
  }
  return handle;
}

namespace {

// One ReadFile or WriteFile moves at most this much.
constexpr size_t kMaxTransfer = size_t{1} << 30;

// Whether the file under `path` carries the read-only attribute.
bool IsReadOnly(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Renames the file open as `handle` (with the right to delete it) to `to`,
// never over another file; false with the last error set on failure.
bool RenameHeld(HANDLE handle, const std::string& to) {
  std::wstring wide;
  if (!ToWide(to, wide)) return false;
  // An absolute name: a bare one would be taken from the current directory.
  const std::wstring full = FullPathOf(wide);
  if (full.empty()) return false;
  const size_t bytes = full.size() * sizeof(wchar_t);
  // FILE_RENAME_INFO ends in the name: one buffer, aligned for the structure.
  std::vector<uint64_t> buffer((sizeof(FILE_RENAME_INFO) + bytes + sizeof(uint64_t) - 1) /
                               sizeof(uint64_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(bytes);
  std::copy(full.begin(), full.end(), info->FileName);
  return ::SetFileInformationByHandle(handle, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size() * sizeof(uint64_t))) !=
         FALSE;
}

}  // namespace

File File::OpenExclusive(const std::string& path, Access access) {
  const bool writable = access != Access::kRead;
  DWORD rights = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  // A pack renames the held table out of the way and deletes it.
  if (access == Access::kReplace) rights |= DELETE;
  // An administrator could write a read-only table; nobody may here.
  if (writable && IsReadOnly(path)) throw TableLeftAsIs(path, kReadOnlyTableLine);
  std::optional<File> opened = RetryWhileHeld([&]() -> std::optional<File> {
    UniqueHandle handle = OpenHandle(path, rights, 0, OPEN_EXISTING);
    if (handle.is_open()) return File(FromHandle(handle.release()), path);
    // Open in another program: maybe only for a moment.
    if (const DWORD code = ::GetLastError();
        code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
      return std::nullopt;
    }
    // Missing, denied, a directory: the same message as a held table.
    ThrowCannotOpen(path);
  });
  if (!opened) ThrowCannotOpen(path);
  if (writable) {
    // Looked at again under the hold: nobody can change either any more.
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(ToHandle(opened->handle_), FileBasicInfo, &basic,
                                       sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw TableLeftAsIs(path, kReadOnlyTableLine);
    }
    if (ReachesElsewhere(ToHandle(opened->handle_), path)) {
      throw TableLeftAsIs(path, kLinkedTableLine);
    }
  }
  return std::move(*opened);
}

File File::CreateNew(const std::string& path, const std::string& shown_name,
                     ReplaceableCheck replaceable) {
  std::wstring wide;
  if (!ToWide(path, wide)) ThrowCannotCreate(shown_name);
  // What stands under the name is opened itself, never what a link or
  // junction points to, without sharing, so that nobody holds it and nobody
  // gets in before it is gone; it is deleted through that very handle.
  if (const UniqueHandle found(::CreateFileW(wide.c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      found.is_open()) {
    BY_HANDLE_FILE_INFORMATION info{};
    uint8_t first[32] = {};
    DWORD got = 0;
    OVERLAPPED at = At(0);
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    const bool removed =
        ::GetFileType(found.get()) == FILE_TYPE_DISK &&
        ::GetFileInformationByHandle(found.get(), &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        info.nNumberOfLinks == 1 &&
        (::ReadFile(found.get(), first, sizeof first, &got, &at) ||
         ::GetLastError() == ERROR_HANDLE_EOF) &&
        replaceable(static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow),
                    std::span<const uint8_t>(first, got)) &&
        ::SetFileInformationByHandle(found.get(), FileDispositionInfo, &gone, sizeof gone);
    if (!removed) ThrowCannotCreate(shown_name);
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    ThrowCannotCreate(shown_name);
  }
  // WRITE_DAC: a copy that is to take a table's place is given its DACL;
  // DELETE: it is renamed into the table's name through this handle.
  UniqueHandle handle =
      OpenHandle(path, GENERIC_READ | GENERIC_WRITE | WRITE_DAC | DELETE, 0, CREATE_NEW);
  if (!handle.is_open()) ThrowCannotCreate(shown_name);
  return File(FromHandle(handle.release()), path);
}

File File::OpenShared(const std::string& path) {
  UniqueHandle handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!handle.is_open()) ThrowIoError(path, LastError());
  return File(FromHandle(handle.release()), path);
}

File File::OpenReadOnly(const std::string& path) {
  if (InjectedFault(io_faults::Step::kOpen, path)) ThrowCannotOpen(path);
  // Whoever else has it open, for reading or writing, is let be; a program
  // that shares it with nobody (the 7.x platform's exclusive mode) keeps
  // this open out as well: a sharing violation.
  UniqueHandle handle = OpenHandle(
      path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (!handle.is_open()) ThrowCannotOpen(path);
  return File(FromHandle(handle.release()), path);
}

int64_t File::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(ToHandle(handle_), &size)) ThrowIoError(path_, LastError());
  return static_cast<int64_t>(size.QuadPart);
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t size) const {
  if (InjectedFault(io_faults::Step::kRead, path_)) ThrowIoError(path_, LastError());
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + static_cast<int64_t>(done));
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
    if (!::ReadFile(ToHandle(handle_), out + done, want, &got, &at)) {
      const int code = LastError();
      if (code == ERROR_HANDLE_EOF) break;
      ThrowIoError(path_, code);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

void File::WriteAt(int64_t offset, const void* data, size_t size) {
  if (InjectedFault(io_faults::Step::kWrite, path_)) ThrowIoError(path_, LastError());
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + static_cast<int64_t>(done));
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
    if (!::WriteFile(ToHandle(handle_), in + done, want, &put, &at)) {
      const int code = LastError();
      if (IsDiskFull(code)) ThrowDiskFull(path_);
      ThrowIoError(path_, code);
    }
    if (put == 0) ThrowDiskFull(path_);
    done += put;
  }
}

void File::Truncate(int64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = length;
  if (InjectedFault(io_faults::Step::kTruncate, path_) ||
      !::SetFilePointerEx(ToHandle(handle_), at, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(ToHandle(handle_))) {
    ThrowIoError(path_, LastError());
  }
}

void File::Sync() {
  if (InjectedFault(io_faults::Step::kFlush, path_) || !::FlushFileBuffers(ToHandle(handle_)))
    ThrowIoError(path_, LastError());
}

// Share mode 0 keeps every other open out for as long as the file is held.
bool File::KeptToItself() const { return true; }

File::Stamp File::StampNow() const {
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(ToHandle(handle_), FileBasicInfo, &info, sizeof info)) {
    ThrowIoError(path_, LastError());
  }
  // The time of the last write: the one a look by the file's name also sees.
  return {Size(), info.LastWriteTime.QuadPart};
}

File::Date File::LastWriteDate() const {
  FILETIME written{};
  FILETIME local{};
  SYSTEMTIME date{};
  if (!::GetFileTime(ToHandle(handle_), nullptr, nullptr, &written) ||
      !::FileTimeToLocalFileTime(&written, &local) || !::FileTimeToSystemTime(&local, &date)) {
    ThrowIoError(path_, LastError());
  }
  return {date.wYear - 1900, date.wMonth, date.wDay};
}

void File::Close() noexcept {
  if (handle_ >= 0) ::CloseHandle(ToHandle(std::exchange(handle_, -1)));
}

void ReplaceWithCopy(File& table, File& copy) {
  const std::string& to = table.path();
  const std::string aside = PackAsideName(to);
  HANDLE held = ToHandle(table.handle_);
  if (InjectedFault(io_faults::Step::kRename, to)) ThrowIoError(to, LastError());
  if (!RenameHeld(held, aside)) ThrowIoError(aside, LastError());
  if (!RenameHeld(ToHandle(copy.handle_), to)) {
    const int code = LastError();
    if (!RenameHeld(held, to)) {
      throw Error(to + ": " + IoErrorText(code) + "; таблица осталась под именем " + aside);
    }
    ThrowIoError(to, code);
  }
  // The old table goes when its handle closes; should that fail, it stays
  // under the other name, and the packed table is in place all the same.
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  ::SetFileInformationByHandle(held, FileDispositionInfo, &gone, sizeof gone);
  // The renames on the disk with the copy (a file's flush commits the file
  // system's journal, names included).
  ::FlushFileBuffers(ToHandle(copy.handle_));
}

}  // namespace talvik
