#include "engine/error.h"

namespace talvik {

void ThrowCannotOpen(const std::string& path) { throw Error("Cannot open file " + path); }

void ThrowCannotCreate(const std::string& shown_name) {
  throw Error("Cannot create file " + shown_name);
}

void ThrowIoError(const std::string& path, int code) {
  throw Error(path + ": " + IoErrorText(code));
}

void ThrowReadError(const std::string& path) { throw Error(path + ": Disk read error"); }

void ThrowPathError(const std::string& path, PathFault fault) {
  switch (fault) {
    case PathFault::kNotFound:
      throw Error(path + ": File not found");
    case PathFault::kNotADirectory:
      throw Error(path + ": Invalid filename");
    case PathFault::kAccessDenied:
      break;
  }
  throw Error(path + ": File access denied");
}

Error PutBackFailed(const std::string& path, const std::exception& failure,
                    const std::string& put_back) {
  return Error(std::string(failure.what()) + "; " + path +
               ": не удалось вернуть таблицу в прежнее состояние (" + put_back +
               "), она может быть изменена не полностью");
}

void ThrowDiskFull(const std::string& path) { throw Error(path + ": Disk full"); }

std::string WithFinalPeriod(std::string_view message) {
  std::string shown(message);
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown += '.';
  return shown;
}

}  // namespace talvik
