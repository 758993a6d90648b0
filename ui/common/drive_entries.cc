/*
 * Builds the list of places a user can pick as a drive: the root, the home directory, Wine's drive
 * letters, then the directories found under the mount roots. It also finds the entry that a path
 * belongs to. Roots are compared as text, so they are normalised by Clean first, and PathHolds
 * decides whether one path lies within another.
 */
#include "ui/common/drive_entries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/names.h"
#include "engine/paths.h"
#include "ui/common/platform.h"

namespace talvik::ui::common {
namespace {

namespace fs = std::filesystem;

std::string Clean(const std::string& path) {
  // Works on the text alone: "/media//x/" becomes "/media/x", and links are not resolved. One
  // character is always left, so "/" survives.
  std::string cleaned = fs::path(path).lexically_normal().string();
  while (cleaned.size() > 1 && (cleaned.back() == '/' || cleaned.back() == '\\')) {
    cleaned.pop_back();
  }
  return cleaned;
}

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined counts as no directory.
  return fs::is_directory(path, error);
}

// `path` with the home directory written "~".
std::string Shown(const std::string& path, const std::string& home) {
  // An empty home must stop here, since PathHolds needs a root with at least one character.
  if (home.empty() || home == "/") return path;
  if (path == home) return "~";
  if (PathHolds(home, path)) {
    // Appended rather than "~" + substr(): GCC 12 warns falsely (-Wrestrict)
    // on that form at -O2.
    std::string shown = "~";
    shown.append(path, home.size());
    return shown;
  }
  return path;
}

// Subdirectories of `directory` (links to directories too), sorted by name.
std::vector<std::string> SubdirectoriesOf(const std::string& directory) {
  std::vector<std::string> found;
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return found;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    // Names found before an error are kept.
    if (error) break;
    if (IsDirectory(it->path())) found.push_back(it->path().filename().string());
  }
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return CompareNamesIgnoringCase(a, b) < 0;
  });
  return found;
}

void AddWineDrives(const DriveRoots& roots, std::vector<DriveEntry>& entries) {
  if (roots.wine_prefix.empty()) return;
  const fs::path devices = fs::path(roots.wine_prefix) / "dosdevices";
  std::vector<DriveEntry> drives;
  std::error_code error;
  fs::directory_iterator it(devices, error);
  if (error) return;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    // "c:" and the like; "c::" names the raw device, "com1" a port.
    if (name.size() != 2 || name[1] != ':') continue;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (letter < 'a' || letter > 'z' || !IsDirectory(it->path())) continue;
    fs::path target = it->path();
    std::error_code link_error;
    if (fs::is_symlink(it->path(), link_error)) {
      const fs::path linked = fs::read_symlink(it->path(), link_error);
      if (link_error) continue;
      // A relative link counts from the directory that holds it: "../drive_c" in "/p/dosdevices"
      // gives "/p/drive_c" once cleaned. Only this one link is followed.
      target = linked.is_absolute() ? linked : devices / linked;
    }
    const std::string root = Clean(target.string());
    const std::string upper(1, static_cast<char>(letter - 'a' + 'A'));
    // With home "/home/u", drive c at "/home/u/w" is shown as "C: (~/w)", while its root keeps the
    // full path.
    drives.push_back({std::string(1, letter), upper + ": (" + Shown(root, roots.home) + ")", root});
  }
  // Directory iteration has no set order, so the letters are sorted here.
  std::sort(drives.begin(), drives.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.drive < b.drive; });
  entries.insert(entries.end(), drives.begin(), drives.end());
}

}  // namespace

DriveRoots UserDriveRoots() {
  DriveRoots roots = PlatformDriveRoots();
  if (!roots.home.empty()) roots.home = Clean(roots.home);
  return roots;
}

std::vector<DriveEntry> DriveEntries(const DriveRoots& roots) {
  std::vector<DriveEntry> entries = {{"/", "/", "/"}};
  const std::string home = roots.home.empty() ? "" : Clean(roots.home);
  if (!home.empty() && home != "/" && IsDirectory(home)) {
    entries.push_back({home, "~ (домашний каталог)", home});
  }
  // The cleaned home is passed on because Shown compares it as text; the mount roots stay empty as
  // AddWineDrives does not read them.
  AddWineDrives({home, roots.wine_prefix, {}}, entries);
  std::vector<std::string> mount_roots;
  for (const std::string& root : roots.mount_roots) mount_roots.push_back(Clean(root));
  for (const std::string& mount_root : mount_roots) {
    for (const std::string& name : SubdirectoriesOf(mount_root)) {
      const std::string root = JoinPath(mount_root, name);
      // With mount roots "/mnt" and "/mnt/u", the listing of "/mnt" meets "/mnt/u", which is
      // skipped because its own subdirectories are listed separately.
      if (std::find(mount_roots.begin(), mount_roots.end(), root) != mount_roots.end()) continue;
      entries.push_back({root, Shown(root, home), root});
    }
  }
  return entries;
}

std::string StoredDrive(const std::string& value) {
  if (value.empty()) return "";
  // A value longer than one character that begins with "/" is a whole path and is kept; anything
  // else is cut to its first character, so "c: (~/w)" gives "c".
  if (value.size() > 1 && value.front() == '/') return value;
  size_t length = 1;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so a letter of several bytes is not
  // split.
  while (length < value.size() && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return value.substr(0, length);
}

bool PathHolds(const std::string& root, const std::string& path) {
  if (!path.starts_with(root)) return false;
  if (path.size() == root.size()) return true;
  const char last = root.back();
  if (last == '/' || last == '\\') return true;
  // The next character must be a separator: "/home/u" holds "/home/u/x" but not "/home/user".
  return path[root.size()] == '/' || path[root.size()] == '\\';
}

int EntryHolding(const std::vector<DriveEntry>& entries, const std::string& path, int current) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const std::string& root = entries[static_cast<size_t>(i)].root;
    if (!PathHolds(root, path)) continue;
    // The longest root wins, so "/home/u/x" goes to "/home/u" rather than "/". Two roots of equal
    // length that both hold the path are the same text; then the current entry is preferred,
    // otherwise the first. The result is -1 when none holds it.
    if (best < 0 || root.size() > entries[static_cast<size_t>(best)].root.size() ||
        (root.size() == entries[static_cast<size_t>(best)].root.size() && i == current)) {
      best = i;
    }
  }
  return best;
}

}  // namespace talvik::ui::common
