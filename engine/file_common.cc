// What the POSIX and Windows file layers share: the ownership of a handle,
// and the flush of each file where the file system has no flush of its own.

#include <utility>

#include "engine/file_io.h"

namespace talvik {

File::~File() { Close(); }

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      guard_(std::exchange(other.guard_, Guard::kNone)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    guard_ = std::exchange(other.guard_, Guard::kNone);
  }
  return *this;
}

std::string PackAsideName(const std::string& table_path) { return table_path + kPackAsideSuffix; }

void FileSystemFlush::Flush(const std::vector<std::string>& files,
                            const std::vector<std::string>& directories) {
  if (FlushFileSystem()) return;
  for (const std::string& file : files) SyncFile(file);
  for (const std::string& directory : directories) SyncDirectory(directory);
}

}  // namespace talvik
