// The registered bases on Windows, read with the registry API. The 7.x
// platform opens its key for reading and writing and creates it when it is
// missing; a reader needs neither, so the key is opened for reading only and
// a missing key simply has no bases.
//
// Value names are directory paths, backslashes and all; they are taken as
// the registry gives them, never split at a separator. Names and titles are
// UTF-16 here and UTF-8 from here on.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "registry/registered_bases.h"
#include "text/wide_text.h"

namespace talvik {
namespace {

constexpr wchar_t kKey[] = L"Software\\1C\\1Cv7";

struct Section {
  const wchar_t* subkey;     // below kKey
  const char* registry_key;  // what the bases found there carry
};

constexpr Section kSections[] = {
    {L"Titles", "Software\\1C\\1Cv7"},
    {L"7.5\\Titles", "Software\\1C\\1Cv7\\7.5"},
    {L"7.7\\Titles", "Software\\1C\\1Cv7\\7.7"},
};

// The longest value name the registry allows, and its terminating zero.
constexpr DWORD kMaxValueName = 16384;

// An open registry key, closed when it goes away.
class Key {
 public:
  Key(HKEY parent, const wchar_t* subkey) {
    if (::RegOpenKeyExW(parent, subkey, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool is_open() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The names of the values of `key`, in the order the registry enumerates
// them. The enumeration ends at the first name that cannot be read.
std::vector<std::wstring> ValueNames(HKEY key) {
  std::vector<std::wstring> names;
  DWORD longest = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return names;
  }
  std::wstring buffer(static_cast<size_t>(longest) + 1, L'\0');
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LSTATUS status =
        ::RegEnumValueW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA && buffer.size() < kMaxValueName) {
      // A longer name came in since the count: the same index once more.
      buffer.resize(kMaxValueName);
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(buffer.data(), length);
    ++index;
  }
  return names;
}

// `path` as the system resolves it ("." and ".." applied, "/" made "\\"),
// without trailing separators; a drive's root keeps its own.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return full;
}

// Whether `a` and `b` name one directory: full paths, matched without regard
// to case as the file system matches names.
bool SameDirectory(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsExistingDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The value `name` of `key` read as a text, as a string value reads: REG_SZ
// and REG_EXPAND_SZ (not expanded) up to the first zero character. A value
// without data, or one gone since its name was listed, reads as "". False
// for data of any other type.
bool ReadText(HKEY key, const std::wstring& name, std::string& text) {
  text.clear();
  std::vector<BYTE> data;
  DWORD type = REG_NONE;
  DWORD size = 0;
  LSTATUS status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  while (status == ERROR_SUCCESS && size > 0) {
    // The data may grow between the two calls: ask again with more room.
    data.resize(size);
    status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      status = ERROR_SUCCESS;
      continue;
    }
    data.resize(size);
    break;
  }
  if (status != ERROR_SUCCESS || data.empty()) return true;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  std::wstring wide(data.size() / sizeof(wchar_t), L'\0');
  std::copy_n(data.data(), wide.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(wide.data()));
  if (const size_t end = wide.find(L'\0'); end != std::wstring::npos) wide.resize(end);
  text = WideToUtf8(wide);
  return true;
}

}  // namespace

RegisteredBases ReadRegisteredBases() {
  RegisteredBases result;
  const Key root(HKEY_CURRENT_USER, kKey);
  if (!root.is_open()) return result;

  std::vector<std::wstring> offered;
  for (const Section& section : kSections) {
    const Key titles(root.get(), section.subkey);
    if (!titles.is_open()) continue;
    for (const std::wstring& name : ValueNames(titles.get())) {
      if (!IsExistingDirectory(name)) continue;
      std::wstring full = FullPath(name);
      if (std::any_of(offered.begin(), offered.end(),
                      [&full](const std::wstring& seen) { return SameDirectory(seen, full); })) {
        continue;
      }
      std::string title;
      if (!ReadText(titles.get(), name, title)) {
        result.invalid.push_back(
            {"Invalid data type for '" + WideToUtf8(name) + "'", result.bases.size()});
        continue;
      }
      offered.push_back(std::move(full));
      result.bases.emplace_back(section.registry_key, WideToUtf8(name), std::move(title));
    }
  }
  return result;
}

}  // namespace talvik
