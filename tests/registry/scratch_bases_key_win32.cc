/*
 * Claims HKCU\Software\1C\1Cv7 for one test and gives it back afterwards. The constructor creates
 * the keys and notes which of them are new; those flags then decide what the destructor deletes
 * and whether SetData may write. SetText turns its text into bytes and goes through SetData, so
 * both setters share that check.
 */
#include "tests/registry/scratch_bases_key.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>

#include "text/wide_text.h"

namespace talvik::testing {
namespace {

constexpr wchar_t kParent[] = L"Software\\1C";
constexpr wchar_t kKey[] = L"Software\\1C\\1Cv7";

// Makes HKCU\`path`; true when it was not there before.
bool MakeKey(const wchar_t* path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot create a registry key");
  }
  ::RegCloseKey(key);
  // The call also succeeds on a key that exists, so the disposition is what tells the two apart.
  return disposition == REG_CREATED_NEW_KEY;
}

}  // namespace

ScratchBasesKey::ScratchBasesKey() {
  // The parent goes first: making 1Cv7 would make a missing parent along with it, which would then
  // look like an old one.
  made_parent_ = MakeKey(kParent);
  claimed_ = MakeKey(kKey);
}

ScratchBasesKey::~ScratchBasesKey() {
  if (!claimed_) return;
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
  // RegDeleteKeyW refuses a key that still has subkeys.
  if (made_parent_) ::RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
}

void ScratchBasesKey::SetText(const std::string& section, const std::string& name,
                              const std::string& text) {
  const std::wstring wide = Utf8ToWide(text);
  const auto* bytes = reinterpret_cast<const uint8_t*>(wide.c_str());
  // The extra character is the terminating zero: "T1" takes (2 + 1) * 2 = 6 bytes.
  SetData(section, name, REG_SZ,
          std::vector<uint8_t>(bytes, bytes + (wide.size() + 1) * sizeof(wchar_t)));
}

void ScratchBasesKey::SetData(const std::string& section, const std::string& name,
                              unsigned long type, const std::vector<uint8_t>& data) {
  if (!claimed_) throw std::logic_error("the registered bases key is the user's own");
  const std::wstring path = std::wstring(kKey) + L"\\" + Utf8ToWide(section);
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot create the key of section " + section);
  }
  const LSTATUS status = ::RegSetValueExW(key, Utf8ToWide(name).c_str(), 0, type, data.data(),
                                          static_cast<DWORD>(data.size()));
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set the value " + name);
}

}  // namespace talvik::testing
