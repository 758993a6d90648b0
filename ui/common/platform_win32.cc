// The window rules' side of Windows (platform.h).

#include <algorithm>

#include "ui/common/application_key.h"
#include "ui/common/confirm_dialog.h"
#include "ui/common/directory_list.h"
#include "ui/common/platform.h"

namespace talvik::ui::common {

std::string DefaultDrive() { return "C"; }

std::string DefaultDirectory() { return "C:\\"; }

// The root includes its closing backslash: "\\srv\pub\x" gives 10, and "\\srv\pub", with nothing
// after the share, its full 8. Other paths give 3, as for "C:\x", or their size when shorter.
size_t RootLength(const std::string& path) {
  if (path.starts_with("\\\\")) {
    size_t end = path.find('\\', 2);
    if (end != std::string::npos) end = path.find('\\', end + 1);
    return end == std::string::npos ? path.size() : end + 1;
  }
  return std::min<size_t>(path.size(), 3);
}

bool IsHiddenName(const std::string& /*name*/) { return false; }

Command ExplorerCommand(const std::string& base_directory) {
  std::string directory = base_directory;
  // "D:\Data\" loses its last backslash, but "D:\" is no longer than its root and keeps it: "D:"
  // alone would mean the current directory on that drive.
  if (directory.size() > RootLength(directory) && directory.ends_with('\\')) directory.pop_back();
  return {"explorer.exe", {directory}};
}

DriveRoots PlatformDriveRoots() { return {}; }

}  // namespace talvik::ui::common
