// BackupBase. The copy is complete or it is not under its name: it is made
// under a name that says it is unfinished, filled, flushed and compared, and
// only then renamed; any failure on the way removes all of it before the
// error leaves, and what a killed run leaves is named by the next one. The
// base is only ever read.

#include "engine/backup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/dbf_header.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/local_time.h"
#include "engine/names.h"
#include "engine/paths.h"

namespace talvik {
namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

bool IsSeparator(char c) { return c == '/' || c == PathSeparator(); }

// `path` without the separators it ends with, a root ("/", "C:\") kept whole.
std::string WithoutTrailingSeparators(const std::string& path) {
  std::string out = path;
  while (out.size() > 1 && IsSeparator(out.back())) {
    if (out.size() == 3 && out[1] == ':') break;  // a drive's root
    out.pop_back();
  }
  return out;
}

// `path` without its "." parts and doubled or trailing separators, so that
// "BASE/." and "./new/." name the directories they stand for; ".." stays,
// for the file system to resolve through links. A root or a drive is kept
// as it is written; nothing left of a relative path is ".".
std::string WithoutDotParts(const std::string& path) {
  size_t root = 0;
  if (PathSeparator() == '\\' && path.size() >= 2 && path[1] == ':') root = 2;  // "C:"
  while (root < path.size() && IsSeparator(path[root])) ++root;
  std::string out = path.substr(0, root);
  bool first = true;
  for (size_t pos = root; pos < path.size();) {
    size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string part = path.substr(pos, end - pos);
    if (!part.empty() && part != ".") {
      if (!first) out += PathSeparator();
      out += part;
      first = false;
    }
    pos = end + 1;
  }
  return out.empty() ? std::string(1, '.') : out;
}

// The directory that holds `path`, with its separator; "." for a bare name.
std::string ParentOf(const std::string& path) {
  std::string parent = DirectoryOf(path);
  return parent.empty() ? std::string(1, '.') : parent;
}

// One thing to copy: a directory or a regular file, by its path below the
// base ("" for the base itself).
struct Item {
  std::string relative;
  EntryKind kind;
  int64_t size = 0;
  int64_t copied = 0;  // bytes, once copied
};

// Lists the directory `relative` of `base` and everything below it into
// `items`, each directory before what it holds.
void ListTree(WorkingState& state, const std::string& base, const std::string& relative,
              std::vector<Item>& items) {
  const std::vector<DirectoryEntry> entries = ListDirectoryEntries(JoinPath(base, relative));
  for (const DirectoryEntry& entry : entries) {
    const std::string path = JoinPath(relative, entry.name);
    // Two files that the system lists under one name (names Windows cannot
    // spell, seen through Wine): neither can be told from the other.
    const auto same_name = [&entry](const DirectoryEntry& other) {
      return other.name == entry.name;
    };
    if (std::count_if(entries.begin(), entries.end(), same_name) > 1) {
      state.LogLine(JoinPath(base, path) + kBackupIndistinctLine);
      continue;
    }
    // A link that looks like what it leads to (a Unix link seen through
    // Wine) is a link all the same.
    const EntryKind kind = entry.kind != EntryKind::kOther && IsSymbolicLink(JoinPath(base, path))
                               ? EntryKind::kOther
                               : entry.kind;
    switch (kind) {
      case EntryKind::kFile:
        items.push_back({path, EntryKind::kFile, entry.size});
        break;
      case EntryKind::kDirectory:
        items.push_back({path, EntryKind::kDirectory});
        ListTree(state, base, path, items);
        break;
      case EntryKind::kOther:
        state.LogLine(JoinPath(base, path) + kBackupSkippedLine);
        break;
    }
  }
}

// Reads `size` bytes at 0 of `file`, all of them or a failure.
std::vector<uint8_t> ReadFirst(const File& file, size_t size) {
  std::vector<uint8_t> bytes(size);
  if (file.ReadAt(0, bytes.data(), size) != size) ThrowReadError(file.path());
  return bytes;
}

// The copy `to` of `from`, `copied` bytes when it was made, against the
// original as it is now: both as long as then, and a table's header (its
// first 32 bytes and the field descriptors after them) the same.
void CompareWithOriginal(const std::string& from, const std::string& to, int64_t copied) {
  const File original = File::OpenReadOnly(from);
  const File copy = File::OpenReadOnly(to);
  if (original.Size() != copied || copy.Size() != copied) throw Error(kBackupDiffers + from);
  if (!EndsWithIgnoringCase(from, ".DBF") || copied == 0) return;
  const auto first = static_cast<size_t>(std::min<int64_t>(copied, kDbfHeaderSize));
  size_t header = first;
  if (first == kDbfHeaderSize) {
    const std::vector<uint8_t> fixed = ReadFirst(original, first);
    const int64_t declared = fixed[8] | (fixed[9] << 8);
    header = static_cast<size_t>(std::clamp<int64_t>(declared, kDbfHeaderSize, copied));
  }
  if (ReadFirst(original, header) != ReadFirst(copy, header)) throw Error(kBackupDiffers + from);
}

// Logs each unfinished copy of the base `base` that lies in `parent`, beside
// it: what a killed backup left under a default name.
void NameUnfinishedCopies(WorkingState& state, const std::string& parent, const std::string& base) {
  const std::string prefix = FileNameOf(base) + ".копия-";
  std::vector<std::string> names;
  try {
    for (const DirectoryEntry& entry : ListDirectoryEntries(parent)) names.push_back(entry.name);
  } catch (const Error&) {
    return;  // a parent that may not be listed: the copy can still be made
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name.starts_with(prefix) && name.ends_with(kUnfinishedBackupSuffix)) {
      state.LogLine(JoinPath(parent, name) + kUnfinishedBackupLine);
    }
  }
}

}  // namespace

std::string NoRoomForBackupMessage(int64_t needed_bytes, int64_t free_bytes) {
  return "Недостаточно места на диске для копии: нужно " +
         std::to_string((needed_bytes + kMiB - 1) / kMiB) + " МБ, свободно " +
         std::to_string(free_bytes / kMiB) + " МБ";
}

std::string DefaultBackupPath(const std::string& base_directory, const std::tm& local_time) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  // Beside the base; a root has no "beside", and the copy would lie in it.
  return WithoutTrailingSeparators(base_directory) + ".копия-" + stamp;
}

std::string BackupBase(WorkingState& state, const std::string& base_directory,
                       const std::string& target) {
  return BackupBase(state, base_directory, target, LocalTimeNow());
}

std::string BackupBase(WorkingState& state, const std::string& base_directory,
                       const std::string& target, const std::tm& local_time) {
  const std::string base = WithoutTrailingSeparators(base_directory);
  if (!IsDirectory(base)) {
    ThrowPathError(base, PathExists(base) ? PathFault::kNotADirectory : PathFault::kNotFound);
  }
  const std::string copy =
      target.empty() ? DefaultBackupPath(base_directory, local_time) : WithoutDotParts(target);
  // The base itself, or a directory in it, is inside before it is taken.
  if (IsDirectory(copy) && IsSameOrInside(copy, base)) throw Error(kBackupTargetInside + copy);
  if (PathExists(copy)) throw Error(kBackupTargetExists + copy);
  const std::string parent = ParentOf(copy);
  if (IsDirectory(parent) && IsSameOrInside(parent, base)) throw Error(kBackupTargetInside + copy);
  const std::string unfinished = copy + kUnfinishedBackupSuffix;
  if (PathExists(unfinished)) throw Error(kBackupTargetExists + unfinished);
  NameUnfinishedCopies(state, ParentOf(base), base);

  std::vector<Item> items;
  ListTree(state, base, "", items);
  int64_t total = 0;
  for (const Item& item : items) total += item.size;
  if (const int64_t room = FreeDiskSpace(parent); room >= 0 && room < total) {
    throw Error(NoRoomForBackupMessage(total, room));
  }

  CreateDirectoryNew(unfinished, base);
  bool renamed = false;
  try {
    // Watched from before the first byte is written, so that the flush
    // reports every failure to write any of them back.
    FileSystemFlush flush(unfinished);
    for (const Item& item : items) {
      if (item.kind == EntryKind::kDirectory) {
        CreateDirectoryNew(JoinPath(unfinished, item.relative), JoinPath(base, item.relative));
      }
    }
    // Bytes of the files copied before the one in hand.
    int64_t done = 0;
    const CopyProgress progress = [&](int64_t file_done) {
      const int64_t all_done = done + file_done;
      state.ReportProgress(all_done, std::max(total, all_done));
    };
    for (Item& item : items) {
      if (item.kind != EntryKind::kFile) continue;
      item.copied =
          CopyFileNew(JoinPath(base, item.relative), JoinPath(unfinished, item.relative), progress);
      done += item.copied;
    }

    // What a flush of each on its own covers: every file, then every
    // directory from the deepest up to the one that holds the copy.
    std::vector<std::string> files;
    std::vector<std::string> directories;
    for (const Item& item : items) {
      if (item.kind == EntryKind::kFile) files.push_back(JoinPath(unfinished, item.relative));
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (item->kind == EntryKind::kDirectory) {
        directories.push_back(JoinPath(unfinished, item->relative));
      }
    }
    directories.push_back(unfinished);
    directories.push_back(parent);
    flush.Flush(files, directories);

    for (const Item& item : items) {
      if (item.kind != EntryKind::kFile) continue;
      CompareWithOriginal(JoinPath(base, item.relative), JoinPath(unfinished, item.relative),
                          item.copied);
    }
    // Complete, on the disk and the same as the base: under its name.
    RenameDirectoryNew(unfinished, copy);
    renamed = true;
    SyncDirectory(parent);
  } catch (...) {
    RemoveTree(renamed ? copy : unfinished);
    throw;
  }
  return copy;
}

}  // namespace talvik
