/*
 * Builds the engine's errors, joining the text the user sees to the kind, path and system code
 * that callers decide by. The Throw functions raise what they build, while PutBackFailed hands its
 * Error back for the caller to throw. Only ThrowIoError stores a system code; the rest store 0.
 */
#include "engine/error.h"

namespace talvik {

// The base gets the whole line after the path, while the reason drops a leading ": " if there is
// one: ": X" is kept as "X", and "X" stays whole.
TableLeftAsIs::TableLeftAsIs(const std::string& path, std::string_view line)
    : Error(ErrorKind::kLeftAsIs, path, 0, path + std::string(line)),
      reason_(line.substr(line.starts_with(": ") ? 2 : 0)) {}

void ThrowCannotOpen(const std::string& path) {
  throw Error(ErrorKind::kCannotOpen, path, 0, "Cannot open file " + path);
}

void ThrowCannotCreate(const std::string& shown_name) {
  throw Error(ErrorKind::kCannotCreate, shown_name, 0, "Cannot create file " + shown_name);
}

void ThrowIoError(const std::string& path, int code) {
  throw Error(ErrorKind::kIo, path, code, path + ": " + IoErrorText(code));
}

void ThrowReadError(const std::string& path) {
  throw Error(ErrorKind::kReadShort, path, 0, path + ": Disk read error");
}

void ThrowPathError(const std::string& path, PathFault fault) {
  switch (fault) {
    case PathFault::kNotFound:
      throw Error(ErrorKind::kNotFound, path, 0, path + ": File not found");
    case PathFault::kNotADirectory:
      throw Error(ErrorKind::kNotADirectory, path, 0, path + ": Invalid filename");
    // Leaves the switch for the throw at the end, which also keeps a value outside the enumerators
    // from returning.
    case PathFault::kAccessDenied:
      break;
  }
  throw Error(ErrorKind::kAccessDenied, path, 0, path + ": File access denied");
}

Error PutBackFailed(const std::string& path, const std::exception& failure,
                    const std::string& put_back) {
  return Error(ErrorKind::kPutBackFailed, path, 0,
               std::string(failure.what()) + "; " + path +
                   ": не удалось вернуть таблицу в прежнее состояние (" + put_back +
                   "), она может быть изменена не полностью");
}

void ThrowDiskFull(const std::string& path) {
  throw Error(ErrorKind::kDiskFull, path, 0, path + ": Disk full");
}

std::string WithFinalPeriod(std::string_view message) {
  std::string shown(message);
  // Compared as unsigned, since a UTF-8 byte of 0x80 or more would be negative in a signed char
  // and get no period.
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown += '.';
  return shown;
}

}  // namespace talvik
