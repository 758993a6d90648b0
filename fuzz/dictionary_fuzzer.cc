// The data dictionary's parser on arbitrary bytes: no crash, and every table
// it keeps is one a header could describe.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data_dictionary.h"
#include "fuzz/scratch_table.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The view borrows the fuzzer's buffer, which stays valid until this function returns.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DataDictionary dictionary = ParseDataDictionary(text);
  for (const DictionaryTable& table : dictionary.Tables) {
    if (table.Fields.empty()) fuzz::Finding("a table without fields kept");
    // A table header stores each of these lengths in two bytes, so 65535 is the largest it can
    // hold.
    if (table.RecordLength() > 65535 || table.HeaderLength() > 65535) {
      fuzz::Finding("a table no header can describe kept");
    }
    for (const DictionaryField& field : table.Fields) {
      if (field.Type != 'C' && field.Type != 'N' && field.Type != 'D') {
        fuzz::Finding("a field of another type kept");
      }
      if (field.Length < 1) fuzz::Finding("a field without length kept");
    }
    // Addresses are compared: if two entries shared a name, Find could return only one of them and
    // the other would fail here. The loop must therefore go by reference.
    if (dictionary.Find(table.FileName) != &table) fuzz::Finding("a table kept twice");
  }
  return 0;
}
