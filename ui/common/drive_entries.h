#pragma once

// The drive selector's entries where the file system has one root (Linux):
// the places a user of 1C bases keeps them, so that one pick takes the
// directory list there. In this order:
//   "/"                      the root;
//   "~ (домашний каталог)"   the home directory;
//   "C: (~/.wine/drive_c)"   the drives of the user's Wine prefix, by
//                            letter, as its dosdevices links map them (a
//                            link that leads to no directory, and the
//                            device entries "c::", are left out);
//   "/media/ann/USB"         the directories under the mount roots
//                            (/media, /media/$USER, /mnt), sorted by name;
//                            a mount root itself is no entry.
// A path under the home directory is shown with "~" in its place.
//
// What "Drive" stores for an entry (DriveEntry::drive): its letter in lower
// case for a Wine drive ("c"), "/" for the root, and the entry's root path
// for the others ("/home/ann", "/media/ann/USB"), so that a restart comes
// back to the same entry. StoredDrive picks the part of a stored value
// that names the drive.

#include <string>
#include <vector>

namespace talvik::ui::common {

struct DriveEntry {
  std::string drive;  // what "Drive" stores
  std::string label;  // what the selector shows
  std::string root;   // the directory it stands for
  bool operator==(const DriveEntry&) const = default;
};

// Where the entries come from.
struct DriveRoots {
  std::string home;         // the home directory; "": none
  std::string wine_prefix;  // the Wine prefix; "": none
  std::vector<std::string> mount_roots;
};

// The roots of this user: $HOME, the Wine prefix that Wine would use, and
// /media, /media/$USER and /mnt.
DriveRoots UserDriveRoots();

std::vector<DriveEntry> DriveEntries(const DriveRoots& roots);

// The part of a stored "Drive" value that names a drive: the whole value
// when it is a path of more than one character starting with "/" (an
// entry's root), otherwise its first character (a letter, or "/"); "" for
// an empty value.
std::string StoredDrive(const std::string& value);

// True when `path` is `root` or lies below it (a whole level at a time:
// /home/ann holds /home/ann/x, not /home/anna). Both are clean paths: no
// trailing separator except a root's.
bool PathHolds(const std::string& root, const std::string& path);

// The entry that holds `path` most closely: the longest root that holds
// it; of equal roots, `current` when it is one of them. -1 when none does.
int EntryHolding(const std::vector<DriveEntry>& entries, const std::string& path, int current);

}  // namespace talvik::ui::common
