#pragma once

// The base's own data dictionary: the text file 1Cv7.DD in the directory of
// a 7.x base, in code page 1251, lines ending CR LF. It describes every
// table the base keeps, and each table's fields in the order they stand in
// its records:
//
//   #...                                           a comment or a section line
//   D=DDV7120|Description|                         the dictionary's version
//   T=Name|Description|Type|DBTableName|ReUsable   a table; its file in the
//                                                  base is DBTableName.DBF
//   F=Name|Description|Type|Length|Precision       a field of the last T= table:
//                                                  type C, N or D
//   I=Name|Description|Unique|Fields|DBName        an index of the last T= table
//
// Columns are padded with spaces. Only the dictionary of the same directory
// describes a base: two bases of one platform may differ.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvik {

inline constexpr const char* kDataDictionaryName = "1Cv7.DD";

struct DictionaryField {
  std::string Name;
  char Type = 'C';
  int Length = 0;
  int Precision = 0;
};

struct DictionaryTable {
  std::string Name;         // as on its T= line
  std::string Description;  // UTF-8
  std::string FileName;     // DBTableName followed by ".DBF"
  std::vector<DictionaryField> Fields;
  bool HasIndexes = false;  // at least one I= line
  // Why the entry cannot be trusted to rebuild a header (the table is
  // described twice, a field name repeats); empty when it can.
  std::string Ambiguity;

  // The flag byte and the fields.
  int64_t RecordLength() const;
  // 32 bytes, a descriptor of 32 for each field, and the terminator.
  int64_t HeaderLength() const;
};

struct DataDictionary {
  // The tables whose lines were all well formed, in the dictionary's order.
  std::vector<DictionaryTable> Tables;
  // One text for each line skipped as damaged, and for each table left out
  // because of one: "строка N: ...".
  std::vector<std::string> Warnings;

  // The entry of the table file `file_name` (a name, no directory), matched
  // without regard to case; nothing when the dictionary has none.
  const DictionaryTable* Find(std::string_view file_name) const;
  DictionaryTable* Find(std::string_view file_name);
};

// Reads the dictionary's text, its bytes as they are in the file; lines end
// with CR LF, LF or CR. A table described twice, or one of whose fields is,
// keeps its first entry with an Ambiguity.
DataDictionary ParseDataDictionary(std::string_view text);

// The dictionary of `directory` (which ends with the path separator), its
// name matched without regard to case; nothing when there is none. When
// several spellings stand there, kDataDictionaryName itself is read and the
// others are named in the warnings. A file that cannot be read: "Cannot open
// file PATH", the read error, or one longer than 64 MiB.
std::optional<DataDictionary> ReadDataDictionary(const std::string& directory);

}  // namespace talvik
