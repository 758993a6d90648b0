/*
 * Finds the current user's Wine prefix and lists the bases registered in its user.reg whose
 * directories exist. The prefix comes from the environment or the password database and is checked
 * before it is used, while a prefix passed in by a caller is taken as given. The title sections
 * are read in one call, then walked in order: each value name is translated to a Linux directory,
 * compared with those already accepted, and only then is its data read as a title. A value that
 * fails is noted in the result and the walk goes on.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "engine/error.h"
#include "engine/paths.h"
#include "registry/dos_path.h"
#include "registry/registered_bases.h"
#include "registry/wine_bases.h"
#include "registry/wine_registry.h"
#include "registry/wine_text.h"

namespace talvik {
namespace {

struct Section {
  const char* key;           // below HKEY_CURRENT_USER
  const char* registry_key;  // what the bases found there carry
};

constexpr Section kSections[] = {
    {"Software\\1C\\1Cv7\\Titles", "Software\\1C\\1Cv7"},
    {"Software\\1C\\1Cv7\\7.5\\Titles", "Software\\1C\\1Cv7\\7.5"},
    {"Software\\1C\\1Cv7\\7.7\\Titles", "Software\\1C\\1Cv7\\7.7"},
};

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// What tells two registrations of one directory apart from two directories:
// its canonical path (links resolved), or the translated path as it stands.
std::string SameDirectoryKey(const std::string& directory) {
  // realpath allocates its result with malloc when given no buffer, so free is the deleter. On
  // failure it returns null, and the unresolved path serves as the key.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(directory.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : directory;
}

std::optional<std::string> HomeDirectory() {
  if (const char* home = std::getenv("HOME")) return std::string(home);
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return std::string(entry->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

RegisteredBases ReadRegisteredBases() {
  const std::string prefix = WinePrefix();
  if (prefix.empty()) return {};
  return ReadRegisteredBases(prefix);
}

RegisteredBases ReadRegisteredBases(const std::string& wine_prefix) {
  RegisteredBases result;
  std::vector<std::string> keys;
  // Keys keep the order of kSections, so one index picks both a section's values and its
  // registry_key.
  for (const Section& section : kSections) keys.emplace_back(section.key);
  const auto sections = registry::ReadWineRegistryKeys(JoinPath(wine_prefix, "user.reg"), keys);
  if (!sections) return result;

  // Shared by all sections, so a directory accepted under "Titles" is passed over under
  // "7.7\Titles".
  std::set<std::string> offered;
  for (size_t i = 0; i < keys.size(); ++i) {
    for (const registry::RegistryValue& value : (*sections)[i]) {
      const std::string name = registry::Utf16ToUtf8(value.name);
      std::optional<std::string> directory;
      try {
        directory = registry::TranslateWindowsDirectory(wine_prefix, name);
      } catch (const Error& error) {
        // A directory on the way that cannot be listed: said, not skipped.
        result.invalid.push_back({error.what(), result.bases.size()});
        continue;
      }
      if (!directory) continue;
      const std::string same = SameDirectoryKey(*directory);
      if (offered.contains(same)) continue;
      std::optional<std::string> title = registry::ValueAsText(value);
      if (!title) {
        result.invalid.push_back({"Invalid data type for '" + name + "'", result.bases.size()});
        continue;
      }
      // Entered only once the title is read: a value whose data is no text does not claim its
      // directory, and a later registration of it can still be offered.
      offered.insert(same);
      result.bases.emplace_back(kSections[i].registry_key, std::move(*directory),
                                std::move(*title));
    }
  }
  return result;
}

std::string WinePrefix() {
  std::string prefix;
  if (const char* variable = std::getenv("WINEPREFIX")) {
    prefix = WithoutTrailingSlashes(variable);
  } else if (std::optional<std::string> home = HomeDirectory()) {
    prefix = WithoutTrailingSlashes(*home) + "/.wine";
  }
  struct stat st {};
  // The order matters: front() needs a non-empty string, and st is filled only when stat succeeds.
  if (prefix.empty() || prefix.front() != '/' || ::stat(prefix.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    return {};
  }
  return prefix;
}

}  // namespace talvik
