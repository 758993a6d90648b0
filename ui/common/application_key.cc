#include "ui/common/application_key.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace talvik::ui::common {

#ifdef _WIN32

std::string DefaultDrive() { return "C"; }

std::string DefaultDirectory() { return "C:\\"; }

#else

std::string DefaultDrive() { return "/"; }

std::string DefaultDirectory() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "/";
  std::string cleaned = std::filesystem::path(home).lexically_normal().string();
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  std::error_code error;
  return std::filesystem::is_directory(cleaned, error) ? cleaned : "/";
}

#endif

std::string ReadOr(const SettingsStore& store, const std::string& section, const std::string& name,
                   const std::string& fallback) {
  std::optional<std::string> value = store.Read(section, name);
  return value ? std::move(*value) : fallback;
}

}  // namespace talvik::ui::common
