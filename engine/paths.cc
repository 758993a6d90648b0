/*
 * Joins paths as text alone, neither resolving dots nor asking the disk.
 */
#include "engine/paths.h"

namespace talvik {

std::string JoinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (name.empty()) return path;
  // The empty test must come first: back() on an empty string is undefined.
  if (!path.empty() &&
      std::string_view(PathSeparators()).find(path.back()) == std::string_view::npos)
    path += PathSeparator();
  path.append(name);
  return path;
}

}  // namespace talvik
