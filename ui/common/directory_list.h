#pragma once

// What the main window's directory list and file list show, over the
// engine's directory listing; the toolkits only put it into their
// controls.
//
// The directory list: the levels of its current directory, the root first
// (open folders, indented by level), then the subdirectories below it
// (closed folders, one level further in), sorted without regard to case. A
// subdirectory is an entry that is a directory, or a link or junction to
// one; on POSIX systems a name that begins with "." is hidden and is not
// shown.
//
// The file list: the tables of the current directory (IsTableName, whatever
// kind of entry each is), sorted without regard to case.
//
// A directory that cannot be read shows no subdirectories and no tables.

#include <cstddef>
#include <string>
#include <vector>

namespace talvik::ui::common {

struct DirectoryRow {
  std::string text;   // what the row shows
  std::string path;   // the full path it stands for
  int level = 0;      // its indent
  bool open = false;  // a level of the current directory (an open folder)
  bool operator==(const DirectoryRow&) const = default;
};

// The length of the root of a full path: "/"; "C:\" or "\\server\share\"
// on Windows.
size_t RootLength(const std::string& path);

// `directory` when it is one, else the closest of its parents that is, at
// worst its root: where the list goes when its directory was removed.
std::string NearestExistingDirectory(const std::string& directory);

// The rows of the directory list for `directory`: a full path, with the
// platform's separator, and without a trailing one except on a root ("/";
// "C:\" or "\\server\share\" on Windows).
std::vector<DirectoryRow> DirectoryRows(const std::string& directory);
// The row of the current directory itself: the last level.
int CurrentDirectoryRow(const std::vector<DirectoryRow>& rows);

// The names the file list shows for `directory`.
std::vector<std::string> TableNamesIn(const std::string& directory);

}  // namespace talvik::ui::common
