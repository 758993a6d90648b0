/*
 * Builds a base's record from three strings; TitleKey is joined last, from members that have
 * already taken over the arguments.
 */
#include <string>
#include <utility>

#include "registry/registered_bases.h"

namespace talvik {

TDBParameters::TDBParameters(std::string registry_key, std::string path, std::string title)
    : Path(std::move(path)),
      Title(std::move(title)),
      RegistryKey(std::move(registry_key)),
      FileMasks{"1cv7.md", "1cv7.dd", "*.dbf", "*.txt"},
      TitleKey(RegistryKey + "\\" + Title) {}

}  // namespace talvik
