#include "registry/dos_path.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/paths.h"

namespace talvik::registry {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The parts of a path after its drive, with "." and ".." applied; ".." at
// the root of the drive stays there.
std::vector<std::string> NormalParts(const std::string& rest) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = pos;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string part = rest.substr(pos, end - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = end + 1;
  }
  return parts;
}

// The canonical path of the directory that drive `letter` stands for.
std::optional<std::string> DriveRoot(const std::string& wine_prefix, char letter) {
  const char lower = static_cast<char>(letter | 0x20);
  const char upper = static_cast<char>(letter & ~0x20);
  for (char shown : {lower, upper}) {
    const std::string link = JoinPath(JoinPath(wine_prefix, "dosdevices"), std::string{shown, ':'});
    if (!IsDirectory(link)) continue;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(link.c_str(), nullptr),
                                                         &std::free);
    if (resolved) return std::string(resolved.get());
  }
  return std::nullopt;
}

// The entry of `directory` called `name`, or else the first one whose name
// differs from it only in case.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& name) {
  const std::string exact = JoinPath(directory, name);
  if (IsDirectory(exact)) return exact;
  for (const std::string& entry : ListDirectory(directory)) {
    if (NamesEqualIgnoringCase(entry, name)) return JoinPath(directory, entry);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TranslateWindowsDirectory(const std::string& wine_prefix,
                                                     const std::string& windows_path) {
  if (windows_path.find('\0') != std::string::npos) return std::nullopt;
  if (windows_path.size() < 3 || !IsAsciiLetter(windows_path[0]) || windows_path[1] != ':' ||
      !IsSeparator(windows_path[2])) {
    return std::nullopt;
  }
  std::optional<std::string> path = DriveRoot(wine_prefix, windows_path[0]);
  for (const std::string& part : NormalParts(windows_path.substr(3))) {
    if (!path) break;
    path = FindEntry(*path, part);
  }
  if (!path || !IsDirectory(*path)) return std::nullopt;
  return path;
}

}  // namespace talvik::registry
