/*
 * Reads and writes string values below one key of HKEY_CURRENT_USER, converting between UTF-8 and
 * the wide strings of the registry calls. Read turns every failed registry call into a missing
 * value, whereas WriteAll throws an Error. Both open the key anew through Key, whose destructor
 * closes it on each way out, the throwing ones included.
 */
#include "ui/win32/application_key.h"

#include <windows.h>

#include "engine/error.h"
#include "text/wide_text.h"
#include "ui/common/app_info.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

// An open registry key, closed on every path.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string RegistryStore::SectionPath(const std::string& section) const {
  // An empty section means the key itself: with the path Software\App, "" gives Software\App and
  // "List" gives Software\App\List.
  return section.empty() ? key_path_ : key_path_ + "\\" + section;
}

std::optional<std::string> RegistryStore::Read(const std::string& section,
                                               const std::string& name) const {
  Key key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(SectionPath(section)).c_str(), 0, KEY_QUERY_VALUE,
                    key.out()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring value_name = Utf8ToWide(name);
  DWORD type = 0;
  DWORD bytes = 0;
  // Without a buffer this call reports just the type and the size in bytes.
  if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // One character is added to the reported size: 10 bytes give 10 / 2 + 1 = 6 characters, so 12
  // bytes are offered to the second call.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  // The value may change between the two calls, so result and type are checked again; one that has
  // outgrown the buffer reads as missing.
  if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // The stored string may or may not end with its null.
  text.resize(bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return WideToUtf8(text);
}

void RegistryStore::WriteAll(const std::string& section, const std::vector<Value>& values) {
  // Without values no key is created, and fail can rely on front().
  if (values.empty()) return;
  const auto fail = [&values] {
    throw Error("Failed to set data for '" + values.front().name + "'");
  };
  Key key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide(SectionPath(section)).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.out(),
                      nullptr) != ERROR_SUCCESS) {
    throw Error("Failed to create key " + SectionPath(section));
  }
  for (const Value& value : values) {
    const std::wstring text = Utf8ToWide(value.value);
    // The size includes the closing null: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    if (RegSetValueExW(key.get(), Utf8ToWide(value.name).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
      fail();
    }
  }
}

RegistryStore& ApplicationKey() {
  static RegistryStore store(
      common::ApplicationKeyPath(common::CompanyName(), MessageBoxes().ExecutableName()));
  return store;
}

}  // namespace talvik::ui::win32
