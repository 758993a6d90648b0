#pragma once

// What the tests of the backup confirmation read back: the files of a base
// or of its copy, and the copy's path from the line the run logged.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/backup.h"
#include "tests/support/temp_dir.h"

namespace talvik::ui::common::cases {

// Every file under `directory` by its path inside it (UTF-8, '/' between
// levels), with its contents.
inline std::map<std::string, std::string> FilesUnder(const std::string& directory) {
  std::map<std::string, std::string> files;
  const std::filesystem::path root = testing::FsPath(directory);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::u8string name = entry.path().lexically_relative(root).generic_u8string();
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::string(name.begin(), name.end())] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// The copy's path from the line logged for it; empty when there is none.
inline std::string CopyLogged(const std::vector<std::string>& log) {
  const std::string saved = kBackupSavedLine;
  for (const std::string& line : log) {
    if (line.starts_with(saved)) return line.substr(saved.size());
  }
  return {};
}

}  // namespace talvik::ui::common::cases
