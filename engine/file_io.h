#pragma once

// The engine's only door to the file system. Every table, temporary file and
// index file is touched through these calls, so that one platform's files go
// per build (file_posix.cc and the *_posix.cc files beside it, file_win32.cc
// and the *_win32.cc files; what they share in file_common.cc) and tests can
// make an I/O step fail (io_faults.h).
// Paths are UTF-8; a platform that names files otherwise converts at its edge.
//
// Exclusive use: a table opened by OpenExclusive or CreateNew cannot be
// opened for exclusive use by anyone else until it is closed, and a file that
// another process holds cannot be opened that way ("Cannot open file %s").
// POSIX: an advisory lock, which only programs that lock see. Windows: share
// mode 0, which keeps every other open out, and which any other open of the
// file, even one that shares, makes fail.
//
// A table opened for writing is also guarded, for as long as it is held,
// against programs that take no lock (a Windows program under Wine holds its
// tables through share modes alone). POSIX: a write lease, taken at the open
// and kept, which any other open of the file breaks (the opener waits until
// the lease is let go); where no lease can be had, as root, a look through
// /proc at every process's open files, at the open and again whenever asked.
// Where neither works (a user who does not own the table, on a file system
// without leases) the table is not opened for writing (TableLeftAsIs).
// Windows: share mode 0 is that guard.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The separators and the one join of a directory and a name, which every
// caller of this layer builds its paths with.
#include "engine/paths.h"

namespace talvik {

// kReplace: read and written, and at the end replaced by a copy (a pack);
// Windows asks for the right to rename and delete the table too.
enum class Access { kRead, kReadWrite, kReplace };

// An open file. Owns its handle: moving hands it over, destruction closes it.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing regular file for exclusive use. Any failure (missing,
  // denied, a directory, held by another program) is "Cannot open file PATH".
  // For writing, a symbolic link is not followed: it cannot be opened
  // (Windows: a handle that reaches another file than its name says is
  // TableLeftAsIs, "PATH" kLinkedTableLine), and the guard is kept (above);
  // where it cannot be had: TableLeftAsIs, "PATH" kUnguardedLine. Windows:
  // a table with the read-only attribute is not opened for writing, even by
  // an administrator: TableLeftAsIs, "PATH" kReadOnlyTableLine.
  static File OpenExclusive(const std::string& path, Access access);

  // Whether a file found under a name that is to be created anew may be
  // replaced, judged by its length and its first bytes (at most 32).
  using ReplaceableCheck = bool (*)(int64_t length, std::span<const uint8_t> first_bytes);

  // Creates `path` as a new file for exclusive use, never through a link.
  // What already stands under that name is removed first only when it is a
  // regular file with no other name (not a link, not a hard link's twin),
  // nobody holds it, and `replaceable` accepts it. Anything else under the
  // name, and any failure: "Cannot create file SHOWN_NAME", nothing changed.
  static File CreateNew(const std::string& path, const std::string& shown_name,
                        ReplaceableCheck replaceable);

  // Opens an existing file for reading and writing without asking for
  // exclusive use. Failure: the system's error text for its code.
  static File OpenShared(const std::string& path);

  // Opens an existing regular file only to read it, asking for no exclusive
  // use and sharing it with everyone, as a copy of a base reads tables that
  // other programs hold. A link is not followed. Any failure (missing,
  // denied, held by a program that shares it with nobody): "Cannot open
  // file PATH". One step (kOpen) of the test seam.
  static File OpenReadOnly(const std::string& path);

  bool is_open() const { return handle_ >= 0; }
  const std::string& path() const { return path_; }

  // Length of the file in bytes.
  int64_t Size() const;
  // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  // Callers that need every byte check the count (ThrowReadError).
  size_t ReadAt(int64_t offset, void* buffer, size_t size) const;
  // Writes all `size` bytes at `offset` or throws ("Disk full" when short).
  void WriteAt(int64_t offset, const void* data, size_t size);
  // Cuts (or extends) the file to `length` bytes.
  void Truncate(int64_t length);
  // Flushes the file's data and size to the disk.
  void Sync();
  // Whether a file opened for writing was kept to this holder since it was
  // opened: the guard (above) saw no other open of it. Without a guard (a
  // file opened to read), true.
  bool KeptToItself() const;
  // What tells a changed file: its length and the time of its last change.
  struct Stamp {
    int64_t length = 0;
    int64_t changed_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp StampNow() const;
  // The local date of the file's last write: the year since 1900, the month
  // (1-12) and the day, as a table's header stores its date of last update.
  struct Date {
    int year_since_1900 = 0;
    int month = 0;
    int day = 0;
  };
  Date LastWriteDate() const;
  // Gives this file what `source` has, for a copy that is to take its place:
  // POSIX: the owner and group (the owner's own group ids may be given by
  // anyone, any by root; a copy that cannot keep them is TableLeftAsIs,
  // "SOURCE" kOwnerNotKeptLine), the permission bits, and every extended
  // attribute, POSIX ACLs included (a failure: "SOURCE: TEXT"). Windows: the
  // DACL (a failure: "SOURCE: TEXT") and the attributes that say how the
  // table is shown and archived.
  void CopyPermissionsFrom(const File& source);
  // Closes now; the destructor does the same for a file still open.
  void Close() noexcept;

 private:
  friend void ReplaceWithCopy(File& table, File& copy);
  // How a file opened for writing is guarded (POSIX; see above).
  enum class Guard : unsigned char { kNone, kLease, kProcessWalk };
  File(intptr_t handle, std::string path, Guard guard = Guard::kNone)
      : handle_(handle), path_(std::move(path)), guard_(guard) {}
  intptr_t handle_ = -1;
  std::string path_;
  Guard guard_ = Guard::kNone;
};

// Deletes a file; false when it could not be deleted. Never throws. One
// step (kRemove) of the test seam.
bool RemoveFile(const std::string& path) noexcept;
// Deletes a file that must go; failure: "PATH: TEXT". A file still found
// under its name afterwards (Windows deletes a file that another program
// holds, sharing its deletion, only once that program closes it) is not
// gone: "PATH: File access denied". Windows deletes no link (IsSymbolicLink):
// Wine would delete the file it leads to. "PATH: File access denied".
void RemoveFileOrThrow(const std::string& path);

// How many names (hard links) the file under `path` has, links not
// followed; 0 when it cannot be looked at.
int64_t LinkCount(const std::string& path);

// Puts `from` in the place of `to` in one atomic step, replacing `to`.
// Failure (both files as they were): "TO: " and the system's error text.
// Windows renames nothing that is open anywhere, in this process or another:
// an open `to` fails with "File access denied", an open `from` with a sharing
// violation ("I/O error 32").
void RenameReplace(const std::string& from, const std::string& to);

// Gives the directory `from` the new name `to`, never over anything that
// stands there. Failure (the directory as it was): "TO: TEXT". One step
// (kRename) of the test seam.
void RenameDirectoryNew(const std::string& from, const std::string& to);

// Replaces the held table `table` with its finished copy `copy`, held too,
// the commit point of a pack. POSIX: RenameReplace from the copy's path to
// the table's; both stay held through the rename, and their locks keep
// everyone out until it is done. Windows renames no file that another
// handle has open, and a rename over a name replaces only a closed file: so
// both stay held (share mode 0, opened with the right to delete) and are
// renamed through their own handles, the table out of the way to
// PackAsideName first, then the copy into the table's name; only then is
// the old table deleted, through its handle. Nobody can open either file
// meanwhile; a program that opens the table's name between the two renames
// finds no file, never one about to vanish. A failure puts the table back
// under its name; where even that fails: "TABLE: TEXT" and where the table
// stays.
void ReplaceWithCopy(File& table, File& copy);

// Where a pack puts the table it replaces for a moment (Windows): the
// table's path followed by kPackAsideSuffix. A crash between the two renames
// leaves the table there.
inline constexpr const char* kPackAsideSuffix = ".$$$";
std::string PackAsideName(const std::string& table_path);

// The stamp (File::StampNow) of the file under `path`, links not followed,
// looked at by its name; nothing when there is none.
std::optional<File::Stamp> StampOf(const std::string& path);

// Flushes a directory's entries (after a rename) to the disk.
void SyncDirectory(const std::string& directory);

// The names of every entry of `directory`, "." and ".." left out, in the
// order the system enumerates them. Windows gives the short (8.3) name of an
// entry whose long name it cannot spell (U+FFFD in it); two entries may then
// still list under one name (Wine gives such names one short name too). A directory that cannot be
// listed is "DIRECTORY: TEXT", never taken for an empty one. One step (kList) of the test seam.
std::vector<std::string> ListDirectory(const std::string& directory);

// True when `path` itself (not what it points to) is a symbolic link.
// Windows: also a junction or any reparse point, and a name whose file the
// system resolves elsewhere (a Unix link under Wine looks like a plain file
// but leads out of its directory or to another name).
bool IsSymbolicLink(const std::string& path);

// True when something, even a dangling link, stands under `path`.
bool PathExists(const std::string& path);

// True when `path` names an existing directory.
bool IsDirectory(const std::string& path);

// What stands under a name in a directory, links not followed: a regular
// file, a directory, or anything else (a symbolic link or junction, a FIFO,
// a device).
enum class EntryKind { kFile, kDirectory, kOther };

struct DirectoryEntry {
  std::string name;
  EntryKind kind = EntryKind::kOther;
  int64_t size = 0;  // bytes, for a regular file
};

// Every entry of `directory`, "." and ".." left out, with its kind, in the
// order the system enumerates them. A directory that cannot be read is
// "Cannot open file DIRECTORY".
std::vector<DirectoryEntry> ListDirectoryEntries(const std::string& directory);

// Creates `path` as a new directory, with the permission bits (and, for
// root, the owner) of the existing directory `like` where the platform has
// them; Windows lets it inherit from its parent. Anything already under the
// name, and any failure to create it: "Cannot create file PATH"; bits that
// cannot be given (where the file system keeps any): "PATH: TEXT", and the
// new directory is removed. Steps kCreate and (POSIX) kAttributes of the
// test seam.
void CreateDirectoryNew(const std::string& path, const std::string& like);

// Bytes this process may still write on the file system that holds the
// existing directory `directory`; -1 when the system cannot tell.
int64_t FreeDiskSpace(const std::string& directory);

// Copies the regular file `from` into `to`, created as a new file (nothing
// may stand under its name), with the platform's fast copy where it has one:
// Linux clones the file (FICLONE) where its file system shares blocks, else
// lets the kernel copy it (copy_file_range), else reads and writes through
// one fixed buffer; Windows uses CopyFileExW. The copy keeps the original's
// permission bits and times; a failure to give them is "TO: TEXT" (a file
// system that keeps none, such as FAT, is no failure). Every piece is a step
// of the test seam (kOpen, kCreate, then kCopy, or kRead and kWrite, then
// kAttributes); `progress` is told the bytes of the file copied so far after
// each. Returns the bytes copied: the file's length when the copy began.
// Failures: "Cannot open file FROM" (missing, unreadable, held by a program
// that shares it with nobody), "Cannot create file TO", "TO: Disk full",
// "FROM: TEXT" or "TO: TEXT" with the system's text for the failing side.
using CopyProgress = std::function<void(int64_t done)>;
int64_t CopyFileNew(const std::string& from, const std::string& to, const CopyProgress& progress);

// Flushes the data of the existing file `path` to the disk. One step (kFlush).
void SyncFile(const std::string& path);

// Watches the file system that holds the existing directory `directory`
// from now on, for one flush of everything written to it meanwhile, where the
// platform has one: Linux's syncfs, which costs one flush of the disk however
// many files there are, and reports every failure to write back that the
// file system met since this object was made.
class FileSystemFlush {
 public:
  explicit FileSystemFlush(const std::string& directory);
  ~FileSystemFlush();
  FileSystemFlush(const FileSystemFlush&) = delete;
  FileSystemFlush& operator=(const FileSystemFlush&) = delete;

  // Flushes what was written since this object was made, `files` and
  // `directories` being every file and directory written: with the one
  // flush where the platform has it ("DIRECTORY: TEXT" on failure, one step
  // kFlush), elsewhere each of `files` (SyncFile) and then each of
  // `directories` (SyncDirectory) on its own, in the order given.
  void Flush(const std::vector<std::string>& files, const std::vector<std::string>& directories);

 private:
  // The one flush, where the platform has it; false where it has none.
  bool FlushFileSystem();

  intptr_t handle_ = -1;
  std::string directory_;
};

// Removes `path` and everything under it, links not followed (a link is
// removed, never what it points to). Best effort; never throws.
void RemoveTree(const std::string& path) noexcept;

// True when the existing directory `inner` is the existing directory
// `outer` or lies anywhere below it, links and letter case as the file
// system resolves them.
bool IsSameOrInside(const std::string& inner, const std::string& outer);

}  // namespace talvik
