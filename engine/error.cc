#include "engine/error.h"

namespace talvik {

void ThrowCannotOpen(const std::string& path) { throw Error("Cannot open file " + path); }

void ThrowCannotCreate(const std::string& shown_name) {
  throw Error("Cannot create file " + shown_name);
}

void ThrowIoError(const std::string& path, int code) {
  throw Error(path + ": " + IoErrorText(code));
}

void ThrowDiskFull(const std::string& path) { throw Error(path + ": Disk full"); }

}  // namespace talvik
