// Where a name leads on Windows (file_links_win32.h).

#include "engine/file_links_win32.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/win32_file_layer.h"

namespace talvik {
namespace {

// Whether two names are the same to the file system: without regard to case.
bool SameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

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

UniqueHandle OpenToLookAt(const std::wstring& wide) {
  return UniqueHandle(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::wstring FullPathOf(const std::wstring& wide) {
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr));
  return full;
}

namespace {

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

}  // namespace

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

}  // namespace talvik
