/*
 * Only a missing value gives way to the fallback; a stored empty string is returned as it is.
 */
#include "ui/common/application_key.h"

namespace talvik::ui::common {

std::string ReadOr(const SettingsStore& store, const std::string& section, const std::string& name,
                   const std::string& fallback) {
  std::optional<std::string> value = store.Read(section, name);
  return value ? std::move(*value) : fallback;
}

}  // namespace talvik::ui::common
