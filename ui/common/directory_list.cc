/*
 * Builds the rows of the directory list and the names of the file list from one listing of a
 * directory, and finds a directory to fall back on. Paths are cut as text at the platform's
 * separator, never above the root length that RootLength gives.
 */
#include "ui/common/directory_list.h"

#include <algorithm>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/paths.h"
#include "ui/common/platform.h"
#include "workflow/table_names.h"

namespace talvik::ui::common {
namespace {

// The entries of `directory`; none when it cannot be read.
std::vector<DirectoryEntry> EntriesOf(const std::string& directory) {
  try {
    return ListDirectoryEntries(directory);
  } catch (const Error&) {
    // An unreadable directory looks the same to the callers as an empty one.
    return {};
  }
}

void SortIgnoringCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareNamesIgnoringCase(a, b) < 0;
  });
}

}  // namespace

std::string NearestExistingDirectory(const std::string& directory) {
  const size_t root_length = RootLength(directory);
  std::string path = directory;
  while (path.size() > root_length && !IsDirectory(path)) {
    const size_t cut = path.find_last_of(PathSeparator(), path.size() - 1);
    // Cuts one level per pass: with root length 1, "/a/b" becomes "/a", and then the separator at
    // 0 lies inside the root, so the path becomes "/". The root ends the loop without being
    // tested, so it is returned even when it is not a directory.
    path.resize(cut == std::string::npos || cut < root_length ? root_length : cut);
  }
  return path;
}

std::vector<DirectoryRow> DirectoryRows(const std::string& directory) {
  std::vector<DirectoryRow> rows;
  const char separator = PathSeparator();
  const size_t root_length = RootLength(directory);
  const std::string root = directory.substr(0, root_length);
  rows.push_back({root, root, 0, true});
  int level = 1;
  // For "/usr/lib" this adds "usr" (path "/usr", level 1) and "lib" (path "/usr/lib", level 2),
  // leaving level at 3 for the subdirectories. For a root the loop does not run and they get level
  // 1.
  for (size_t start = root_length; start < directory.size();) {
    size_t end = directory.find(separator, start);
    if (end == std::string::npos) end = directory.size();
    rows.push_back({directory.substr(start, end - start), directory.substr(0, end), level++, true});
    start = end + 1;
  }

  std::vector<std::string> subdirectories;
  for (const DirectoryEntry& entry : EntriesOf(directory)) {
    if (IsHiddenName(entry.name)) continue;
    const bool directory_entry =
        entry.kind == EntryKind::kDirectory ||
        (entry.kind == EntryKind::kOther && IsDirectory(JoinPath(directory, entry.name)));
    if (directory_entry) subdirectories.push_back(entry.name);
  }
  SortIgnoringCase(subdirectories);
  for (const std::string& name : subdirectories) {
    rows.push_back({name, JoinPath(directory, name), level, false});
  }
  return rows;
}

int CurrentDirectoryRow(const std::vector<DirectoryRow>& rows) {
  int current = -1;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    // Open rows come before the closed ones, so the last open row is the directory itself; without
    // any the result is -1.
    if (rows[static_cast<size_t>(row)].open) current = row;
  }
  return current;
}

std::vector<std::string> TableNamesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : EntriesOf(directory)) {
    if (IsTableName(entry.name)) names.push_back(entry.name);
  }
  SortIgnoringCase(names);
  return names;
}

}  // namespace talvik::ui::common
