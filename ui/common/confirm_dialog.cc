#include "ui/common/confirm_dialog.h"

#include <filesystem>
#include <system_error>

namespace talvik::ui::common {

Command ExplorerCommand(const std::string& base_directory) {
#ifdef _WIN32
  return {"explorer.exe", {base_directory}};
#else
  std::string directory = base_directory;
  if (!directory.starts_with('/')) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) directory = directory.empty() ? current.string() : (current / directory).string();
  }
  return {"xdg-open", {directory}};
#endif
}

}  // namespace talvik::ui::common
