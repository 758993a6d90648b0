// Windows file layer. Exclusive use is the share mode: tables are opened with
// share mode 0, so nobody can open a table while the engine holds it, and a
// table that another program has open (with or without sharing) cannot be
// opened for exclusive use. Names are UTF-8 everywhere else in the system and
// UTF-16 from here on: they are converted at this edge (wide_text.h).
//
// Failure codes are the system's (GetLastError); IoErrorText gives the texts
// the users of the 7.x bases know.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/held_retry.h"
#include "engine/io_faults.h"
#include "engine/local_time.h"
#include "engine/wide_text.h"
#include "engine/win32_handles.h"

namespace talvik {
namespace {

// Counts one failable step of the test seam; true when it is to fail, with
// the last error set as the system call would have set it.
bool InjectedFault(io_faults::Step kind, const std::string& path) {
  int code = 0;
  if (!io_faults::Fails(kind, path, code)) return false;
  ::SetLastError(static_cast<DWORD>(code));
  return true;
}

int LastError() { return static_cast<int>(::GetLastError()); }

HANDLE ToHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }

// UTF-8 to UTF-16. A name that is not valid UTF-8 names no file: false, with
// the last error ERROR_INVALID_NAME.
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

// CreateFileW on a UTF-8 name. Nothing open, with the last error set, on
// failure, also for anything that is not a file on a disk (a device such as
// CON or NUL, a pipe), which the engine must never take for a table.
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

// One ReadFile or WriteFile moves at most this much.
constexpr size_t kMaxTransfer = size_t{1} << 30;

OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

bool IsDiskFull(int code) { return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL; }

// Whether two names are the same to the file system: without regard to case.
bool SameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The path the file system itself gives the file or directory open as
// `handle`, links and junctions resolved, without a trailing separator;
// nothing when the system cannot tell.
std::optional<std::wstring> FinalPathOf(HANDLE handle) {
  std::wstring final_path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle, final_path.data(),
                                                     static_cast<DWORD>(final_path.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < final_path.size()) {
      final_path.resize(length);
      while (!final_path.empty() && final_path.back() == L'\\') final_path.pop_back();
      return final_path;
    }
    final_path.assign(length + 1, L'\0');
  }
  return std::nullopt;
}

// Opens the file or directory `wide`, links followed, only to look at it:
// whoever holds it, sharing everything.
UniqueHandle OpenToLookAt(const std::wstring& wide) {
  return UniqueHandle(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The absolute form of `wide`, as the system completes it; empty on failure.
std::wstring FullPathOf(const std::wstring& wide) {
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr));
  return full;
}

// The final path (FinalPathOf) of the existing file or directory `path`;
// nothing when it cannot be opened or the system cannot tell.
std::optional<std::wstring> FinalPathOfName(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return std::nullopt;
  const UniqueHandle opened = OpenToLookAt(wide);
  if (!opened.is_open()) return std::nullopt;
  return FinalPathOf(opened.get());
}

// The directory part and the name of `path`, split at its last separator.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {".", path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// Whether the file open as `handle`, opened by the name `path`, is another
// file than that name stands for: a reparse point (a symbolic link or
// junction of NTFS), or a file that the system finds in another directory
// or under another name (a Unix link seen through Wine, which shows it as a
// plain file). A file reached by its short (8.3) name is its own.
bool ReachesElsewhere(HANDLE handle, const std::string& path) {
  FILE_BASIC_INFO basic{};
  if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
      (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return true;
  }
  const std::optional<std::wstring> found = FinalPathOf(handle);
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/'))
    trimmed.pop_back();
  const auto [directory, name] = SplitPath(trimmed);
  const std::optional<std::wstring> expected_directory = FinalPathOfName(directory);
  // Where the system cannot tell, the name is taken at its word.
  if (!found || !expected_directory) return false;
  const size_t cut = found->find_last_of(L'\\');
  if (cut == std::wstring::npos) return false;
  if (!SameName(std::wstring_view(*found).substr(0, cut), *expected_directory)) return true;
  std::wstring wide_name;
  if (!ToWide(name, wide_name)) return false;
  const std::wstring_view found_name = std::wstring_view(*found).substr(cut + 1);
  if (SameName(found_name, wide_name)) return false;
  WIN32_FIND_DATAW entry{};
  const UniqueFind find(::FindFirstFileW(found->c_str(), &entry));
  if (!find.is_open()) return true;
  return !SameName(entry.cAlternateFileName, wide_name);
}

// Whether the file open as `handle` has exactly the DACL `dacl`, protected
// from inheritance (`protected_bits` non-zero) or not as well.
bool HasDacl(HANDLE handle, const ACL* dacl, unsigned protected_bits) {
  PACL own = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &own,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  const bool same = (own == nullptr) == (dacl == nullptr) &&
                    ((control & SE_DACL_PROTECTED) != 0) == (protected_bits != 0) &&
                    (own == nullptr ||
                     (own->AclSize == dacl->AclSize && std::memcmp(own, dacl, own->AclSize) == 0));
  ::LocalFree(descriptor);
  return same;
}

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

std::string IoErrorText(int code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return "File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_ACCESS_DENIED:
      return "File access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "Disk full";
    // What the system says in its own words, for the codes met on the way.
    case ERROR_SHARING_VIOLATION:
      return "файл открыт другой программой";
    case ERROR_LOCK_VIOLATION:
      return "часть файла заблокирована другой программой";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "файл с таким именем уже есть";
    case ERROR_WRITE_PROTECT:
      return "диск защищен от записи";
    case ERROR_NOT_READY:
      return "устройство не готово";
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return "ошибка диска";
    case ERROR_NOT_SAME_DEVICE:
      return "файл на другом диске";
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "сетевой путь не найден";
    case ERROR_BAD_DEV_TYPE:
      return "сетевой путь указан неверно";
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_UNREACHABLE:
      return "сетевой ресурс недоступен";
    case ERROR_NETWORK_ACCESS_DENIED:
      return "нет доступа к сетевому ресурсу";
    case ERROR_DIR_NOT_EMPTY:
      return "папка не пуста";
    case ERROR_USER_MAPPED_FILE:
      return "файл отображен в память другой программой";
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return "файловая система не поддерживает это действие";
    default:
      return "I/O error " + std::to_string(code);
  }
}

File File::OpenExclusive(const std::string& path, Access access) {
  const bool writable = access != Access::kRead;
  DWORD rights = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  // A pack renames the held table out of the way and deletes it.
  if (access == Access::kReplace) rights |= DELETE;
  // An administrator could write a read-only table; nobody may here.
  if (writable && IsReadOnly(path)) throw TableLeftAsIs(path + kReadOnlyTableLine);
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
      throw TableLeftAsIs(path + kReadOnlyTableLine);
    }
    if (ReachesElsewhere(ToHandle(opened->handle_), path)) {
      throw TableLeftAsIs(path + kLinkedTableLine);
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

void File::CopyPermissionsFrom(const File& source) {
  // The table's DACL, protected from inheritance or not as the table's is:
  // who may read and write the table is the same after a pack. A copy that
  // cannot be given it does not take the table's place.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD code =
      ::GetSecurityInfo(ToHandle(source.handle_), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, &dacl, nullptr, &descriptor);
  if (code != ERROR_SUCCESS) ThrowIoError(source.path_, static_cast<int>(code));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  // A copy that already has it (inherited from the same folder) is left as
  // it is: set anew, Wine would turn it into other Unix permission bits.
  if (!HasDacl(ToHandle(handle_), dacl, control & SE_DACL_PROTECTED)) {
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    code =
        ::SetSecurityInfo(ToHandle(handle_), SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
  }
  ::LocalFree(descriptor);
  if (code != ERROR_SUCCESS) ThrowIoError(source.path_, static_cast<int>(code));

  // Of the attributes, those that say how the table is shown and archived.
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(ToHandle(source.handle_), FileBasicInfo, &info,
                                      sizeof info)) {
    return;
  }
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO copy{};  // zero times and attributes: left as they are
  copy.FileAttributes = info.FileAttributes & kKept;
  if (copy.FileAttributes == 0) return;
  ::SetFileInformationByHandle(ToHandle(handle_), FileBasicInfo, &copy, sizeof copy);
}

void File::Close() noexcept {
  if (handle_ >= 0) ::CloseHandle(ToHandle(std::exchange(handle_, -1)));
}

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

void RenameDirectoryNew(const std::string& from, const std::string& to) {
  std::wstring wide_from;
  std::wstring wide_to;
  if (InjectedFault(io_faults::Step::kRename, to) || !ToWide(from, wide_from) ||
      !ToWide(to, wide_to) ||
      !::MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    ThrowIoError(to, LastError());
  }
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

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

namespace {

// The buffer where the bytes pass through this process.
constexpr DWORD kCopyBuffer = DWORD{1} << 20;

// A failed copy names the copy when it ran out of room, else the original.
[[noreturn]] void ThrowCopyError(const std::string& from, const std::string& to, int code) {
  if (IsDiskFull(code)) ThrowDiskFull(to);
  ThrowIoError(from, code);
}

int64_t SizeOf(HANDLE handle) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(handle, &size) ? static_cast<int64_t>(size.QuadPart) : -1;
}

// CopyFileExW's progress callback; a failure of the listener stops the copy
// and is thrown again once CopyFileExW has returned.
struct CopyCall {
  const CopyProgress* progress;
  std::exception_ptr failure;
};

DWORD CALLBACK CopyProgressRoutine(LARGE_INTEGER, LARGE_INTEGER transferred, LARGE_INTEGER,
                                   LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
  auto* call = static_cast<CopyCall*>(data);
  try {
    if (*call->progress) (*call->progress)(static_cast<int64_t>(transferred.QuadPart));
  } catch (...) {
    call->failure = std::current_exception();
    return PROGRESS_CANCEL;
  }
  return PROGRESS_CONTINUE;
}

// Copies all of `in`, `size` bytes, into the new file `to` through one
// buffer, for an original that CopyFileExW cannot open beside its holder.
int64_t CopyThroughBuffer(HANDLE in, int64_t size, const std::string& from, const std::string& to,
                          const CopyProgress& progress) {
  const UniqueHandle out = OpenHandle(to, GENERIC_WRITE, 0, CREATE_NEW);
  if (!out.is_open()) ThrowCannotCreate(to);
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      static_cast<size_t>(std::min<int64_t>(kCopyBuffer, std::max<int64_t>(size, 1))));
  int64_t done = 0;
  while (done < size) {
    const auto want = static_cast<DWORD>(std::min<int64_t>(kCopyBuffer, size - done));
    if (InjectedFault(io_faults::Step::kRead, from)) ThrowIoError(from, LastError());
    OVERLAPPED read_at = At(done);
    DWORD got = 0;
    if (!::ReadFile(in, buffer.get(), want, &got, &read_at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      ThrowIoError(from, LastError());
    }
    if (got == 0) break;
    if (InjectedFault(io_faults::Step::kWrite, to)) ThrowCopyError(to, to, LastError());
    OVERLAPPED write_at = At(done);
    DWORD put = 0;
    if (!::WriteFile(out.get(), buffer.get(), got, &put, &write_at)) {
      ThrowCopyError(to, to, LastError());
    }
    if (put != got) ThrowDiskFull(to);
    done += got;
    if (progress) progress(done);
  }
  FILETIME created{}, accessed{}, written{};
  if (::GetFileTime(in, &created, &accessed, &written)) {
    ::SetFileTime(out.get(), &created, &accessed, &written);
  }
  return done;
}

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

int64_t CopyFileNew(const std::string& from, const std::string& to, const CopyProgress& progress) {
  if (InjectedFault(io_faults::Step::kOpen, from)) ThrowCannotOpen(from);
  const UniqueHandle in = OpenHandle(
      from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (!in.is_open()) ThrowCannotOpen(from);
  const int64_t size = SizeOf(in.get());
  if (size < 0) ThrowIoError(from, LastError());

  if (InjectedFault(io_faults::Step::kCreate, to)) ThrowCannotCreate(to);
  std::wstring wide_from;
  std::wstring wide_to;
  if (!ToWide(from, wide_from)) ThrowCannotOpen(from);
  if (!ToWide(to, wide_to)) ThrowCannotCreate(to);
  if (InjectedFault(io_faults::Step::kCopy, to)) ThrowCopyError(from, to, LastError());
  CopyCall call{&progress, nullptr};
  BOOL cancel = FALSE;
  if (::CopyFileExW(wide_from.c_str(), wide_to.c_str(), CopyProgressRoutine, &call, &cancel,
                    COPY_FILE_FAIL_IF_EXISTS)) {
    if (progress) progress(size);
    return size;
  }
  const int code = LastError();
  if (call.failure) std::rethrow_exception(call.failure);
  switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      ThrowCannotCreate(to);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      // CopyFileExW opens the original sharing less than its holder allows
      // (it may be open for writing): the bytes go through this handle.
      break;
    default:
      ThrowCopyError(from, to, code);
  }
  const int64_t done = CopyThroughBuffer(in.get(), size, from, to, progress);
  // The original became shorter while it was copied.
  if (done != size) ThrowReadError(from);
  return done;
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
