// The texts of the system's error codes on POSIX (IoErrorText, error.h):
// the ones the users of the 7.x bases know from Windows.

#include <cerrno>
#include <string>

#include "engine/error.h"

namespace talvik {

std::string IoErrorText(int code) {
  switch (code) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    case EEXIST:
    case ENOTEMPTY:
      return "файл с таким именем уже есть";
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace talvik
