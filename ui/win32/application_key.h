#pragma once

// ApplicationKey in the registry: HKEY_CURRENT_USER\Software\Grimbol\<the
// executable's name>, sections as subkeys, every value a string (REG_SZ).
// The value names, defaults and rules are those of
// ui/common/application_key.h; Store() is the port through which the window
// rules read and write it.

#include <string>

#include "ui/common/application_key.h"

namespace talvik::ui::win32 {

// The key below HKEY_CURRENT_USER as common::SettingsStore. A value of
// another type than a string reads as missing.
class RegistryStore : public common::SettingsStore {
 public:
  explicit RegistryStore(std::string key_path) : key_path_(std::move(key_path)) {}

  std::optional<std::string> Read(const std::string& section,
                                  const std::string& name) const override;
  void WriteAll(const std::string& section, const std::vector<Value>& values) override;

  const std::string& key_path() const { return key_path_; }
  void set_key_path(std::string key_path) { key_path_ = std::move(key_path); }

 private:
  std::string SectionPath(const std::string& section) const;

  std::string key_path_;
};

// The program's ApplicationKey (common::ApplicationKeyPath of the company
// name and this executable). Tests point it at a key of their own with
// set_key_path.
RegistryStore& ApplicationKey();

}  // namespace talvik::ui::win32
