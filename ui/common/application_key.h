#pragma once

// ApplicationKey: what the program remembers between runs, the last drive
// and directory and the placement of its windows. Where it lives is the
// toolkit's business (the registry key ApplicationKeyPath on Windows,
// QSettings here); the names, the defaults and the rule that every value is
// a string are the same everywhere. Section "" is the key itself; any other
// section is a subkey (a group) below it.

#include <optional>
#include <string>
#include <vector>

namespace talvik::ui::common {

// Values of the key itself: the drive letter of the main window's drive
// selector, in lower case, and the directory its directory list shows.
inline constexpr const char* kDriveValue = "Drive";
inline constexpr const char* kDirectoryValue = "Directory";

// One section per window that remembers its placement.
inline constexpr const char* kMainWindowSection = "TCure";
inline constexpr const char* kFileListSection = "List";
inline constexpr const char* kHeaderSection = "Header";
inline constexpr const char* kLogSection = "Log";

// What a missing "Drive" and "Directory" read as. On Windows drive "C" and
// "C:\"; elsewhere the file-system root's first character ("/") and the
// user's home directory ($HOME cleaned of "." and ".." and of a trailing
// separator; "/" when it is not set or not a directory).
std::string DefaultDrive();
std::string DefaultDirectory();

// The port to the store of ApplicationKey: strings by section and name.
class SettingsStore {
 public:
  struct Value {
    std::string name;
    std::string value;
  };

  virtual ~SettingsStore() = default;

  // The stored string, or nothing when there is none.
  virtual std::optional<std::string> Read(const std::string& section,
                                          const std::string& name) const = 0;
  // Stores the values of one section in one go. Throws talvik::Error
  // "Failed to create key PATH" when the section's key cannot be made, and
  // "Failed to set data for 'NAME'" (NAME the first value's name) when the
  // values cannot be stored.
  virtual void WriteAll(const std::string& section, const std::vector<Value>& values) = 0;
};

// The stored value, or `fallback` when there is none.
std::string ReadOr(const SettingsStore& store, const std::string& section, const std::string& name,
                   const std::string& fallback);

}  // namespace talvik::ui::common
