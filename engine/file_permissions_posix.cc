// What a copy that takes a table's place is given of the table on POSIX
// (File::CopyPermissionsFrom): the owner and group, the permission bits, and
// every extended attribute, POSIX ACLs included.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/posix_file_layer.h"

namespace talvik {
namespace {

// Copies every extended attribute of `from` to `to`: the user's own, the
// POSIX ACLs (system.posix_acl_*) and the security labels. One that `to`
// already has with the same value (a label the directory gave it) is left;
// a file system without attributes has none to copy. A failure names `shown`.
void CopyExtendedAttributes(int from, int to, const std::string& shown) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) {
    if (errno == ENOTSUP) return;
    ThrowIoError(shown, errno);
  }
  std::vector<char> names(static_cast<size_t>(size));
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) ThrowIoError(shown, errno);
  std::vector<char> value;
  std::vector<char> present;
  for (ssize_t at = 0; at < size;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) ThrowIoError(shown, errno);
    value.resize(static_cast<size_t>(length));
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0) ThrowIoError(shown, errno);
    value.resize(static_cast<size_t>(got));
    const ssize_t there = ::fgetxattr(to, name, nullptr, 0);
    if (there == got) {
      present.resize(static_cast<size_t>(there));
      if (::fgetxattr(to, name, present.data(), present.size()) == there && present == value) {
        continue;
      }
    }
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) ThrowIoError(shown, errno);
  }
}

}  // namespace

void File::CopyPermissionsFrom(const File& source) {
  const int from = ToFd(source.handle_);
  const int to = ToFd(handle_);
  struct stat st {};
  if (::fstat(from, &st) != 0) ThrowIoError(source.path_, errno);
  // The owner first: a change of owner clears the set-id bits. The owner of a
  // file may give it any group of their own; anything else needs root.
  if (::fchown(to, st.st_uid, st.st_gid) != 0) {
    struct stat mine {};
    if (::fstat(to, &mine) != 0 || mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) {
      throw TableLeftAsIs(source.path_, kOwnerNotKeptLine);
    }
  }
  if (::fchmod(to, st.st_mode & 07777) != 0) ThrowIoError(source.path_, errno);
  CopyExtendedAttributes(from, to, source.path_);
}

}  // namespace talvik
