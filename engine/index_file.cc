#include "engine/dbf.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/table_io.h"

namespace talvik {

std::string IndexFilePath(const std::string& table_path) {
  return DropLastCharacters(table_path, 3) + "CDX";
}

// Deletes the table's index file under every name that matches it without
// regard to case, as the platform of the bases matches names: a base copied
// between systems may hold both "B.cdx" and "b.CDX", and neither fits the
// changed table. Directories are left alone.
void DeleteIndexFileOf(const std::string& table_path) {
  const std::string index = IndexFilePath(table_path);
  // A table whose name already ends in "CDX" is its own "index": keep it.
  if (NamesEqualIgnoringCase(index, table_path)) return;
  const std::string directory = DirectoryOf(index);
  const std::string wanted = FileNameOf(index);
  for (const std::string& name : ListDirectory(directory)) {
    if (NamesEqualIgnoringCase(name, wanted) && !IsDirectory(directory + name)) {
      RemoveFileOrThrow(directory + name);
    }
  }
}

}  // namespace talvik
