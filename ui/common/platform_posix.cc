// The window rules' side of a POSIX system (platform.h).

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/paths.h"
#include "registry/wine_bases.h"
#include "ui/common/application_key.h"
#include "ui/common/confirm_dialog.h"
#include "ui/common/directory_list.h"
#include "ui/common/platform.h"

namespace talvik::ui::common {

// Doubles as the fallback of DefaultDirectory, which returns the same "/".
std::string DefaultDrive() { return "/"; }

std::string DefaultDirectory() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "/";
  // Normalising keeps a trailing slash, so "/srv/../home/u/" becomes "/home/u/" and the loop cuts
  // it to "/home/u"; its size test leaves a bare "/" whole.
  std::string cleaned = std::filesystem::path(home).lexically_normal().string();
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  // With an error code, a directory that cannot be examined counts as none and yields "/" instead
  // of throwing.
  std::error_code error;
  return std::filesystem::is_directory(cleaned, error) ? cleaned : "/";
}

// An absolute path has its leading slash as root; a relative or empty one has no root.
size_t RootLength(const std::string& path) { return path.starts_with('/') ? 1 : 0; }

bool IsHiddenName(const std::string& name) { return name.starts_with('.'); }

Command ExplorerCommand(const std::string& base_directory) {
  std::string directory = base_directory;
  if (!directory.starts_with('/')) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // An empty base gives the current directory itself, since joining "" would append a slash.
    // When the current directory cannot be read, the path is passed on as given.
    if (!error) directory = directory.empty() ? current.string() : (current / directory).string();
  }
  return {"xdg-open", {directory}};
}

DriveRoots PlatformDriveRoots() {
  DriveRoots roots;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') roots.home = home;
  roots.wine_prefix = WinePrefix();
  roots.mount_roots.push_back("/media");
  const char* user = std::getenv("USER");
  // LOGNAME stands in when USER is unset or empty. A name containing a slash is dropped, as it
  // would not be one directory directly under /media.
  if (user == nullptr || *user == '\0') user = std::getenv("LOGNAME");
  if (user != nullptr && *user != '\0' && std::string(user).find('/') == std::string::npos) {
    roots.mount_roots.push_back(JoinPath("/media", user));
  }
  roots.mount_roots.push_back("/mnt");
  return roots;
}

}  // namespace talvik::ui::common
