#include <utility>
#include <vector>

#include "engine/dbf.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/table_io.h"

namespace talvik {

std::string IndexFilePath(const std::string& table_path) {
  return DropLastCharacters(table_path, 3) + "CDX";
}

std::vector<std::string> IndexFilesOf(const std::string& table_path) {
  const std::string index = IndexFilePath(table_path);
  // A table whose name already ends in "CDX" is its own "index": none.
  if (NamesEqualIgnoringCase(index, table_path)) return {};
  const std::string directory = DirectoryOf(index);
  const std::string wanted = FileNameOf(index);
  std::vector<std::string> found;
  for (const std::string& name : ListDirectory(directory)) {
    if (!NamesEqualIgnoringCase(name, wanted) || IsDirectory(directory + name)) continue;
    found.push_back(directory + name);
    if (name == wanted) std::swap(found.front(), found.back());
  }
  return found;
}

// A base copied between systems may hold both "B.cdx" and "b.CDX", and
// neither fits the changed table: every one goes.
void DeleteIndexFileOf(const std::string& table_path) {
  for (const std::string& index : IndexFilesOf(table_path)) RemoveFileOrThrow(index);
}

}  // namespace talvik
