// Writes the seed corpus, one file per seed in the directory given: small
// tables from the sample builder, sound and damaged the usual ways, for the
// dictionary's target a data dictionary, for the index target indexes of
// its table.

#include <cstdio>
#include <string>

#include "fuzz/cdx_table.h"
#include "sample/cdx_builder.h"
#include "sample/dbf_builder.h"
#include "sample/dictionary_builder.h"

using talvik::sample::TableBuilder;

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: talvik-fuzz-seeds DIR [TARGET]\n");
    return 64;
  }
  const std::string dir = argv[1];
  if (argc == 3 && std::string(argv[2]) == "dictionary") {
    talvik::sample::WriteFile(
        dir + "/dictionary",
        talvik::sample::DictionaryBuilder()
            .WithTable("SC1", "Справочник", {{"ID", 'C', 9, 0}, {"SUM", 'N', 15, 2}})
            .WithIndexes()
            .WithTable("1SJOURN", "Журналы", {{"DATE", 'D', 8, 0}, {"TEXT", 'C', 300, 0}})
            .Bytes());
    return 0;
  }
  if (argc == 3 && std::string(argv[2]) == "cdx") {
    // Indexes of the table that the index target puts beside its input.
    using talvik::sample::IndexBuilder;
    const auto tags = talvik::fuzz::IndexedTableTags();
    IndexBuilder all;
    for (const auto& tag : tags) all.WithTag(tag);
    talvik::sample::WriteFile(dir + "/full-pages", all.Bytes());
    talvik::sample::WriteFile(dir + "/four-levels", IndexBuilder(all).WithNodeLimits(2, 2).Bytes());
    talvik::sample::WriteFile(dir + "/one-tag", IndexBuilder().WithTag(tags[1]).Bytes());
    return 0;
  }
  const TableBuilder base = TableBuilder().WithRecordLength(9).WithRecords(6).WithDeleted({1, 4});
  const std::pair<const char*, TableBuilder> seeds[] = {
      {"sound", base},
      {"empty", TableBuilder().WithRecordLength(5)},
      {"count-high", TableBuilder(base).WithCount(8)},
      {"count-low", TableBuilder(base).WithCount(2)},
      {"no-mark", TableBuilder(base).WithoutEofMark()},
      {"stray", TableBuilder(base).WithTail("abcde")},
      {"one-byte-records", TableBuilder().WithRecordLength(1).WithRecords(4)},
      {"all-deleted", TableBuilder().WithRecordLength(4).WithRecords(3).WithEveryDeleted(1)},
      {"odd-flags", TableBuilder(base).WithFlag(0, 0).WithFlag(2, 'A')},
      {"junk-after-mark", TableBuilder(base).WithTail("0123456789")},
      {"zero-tail",
       TableBuilder(base).WithCount(4).WithoutEofMark().WithTail(std::string(20, '\0'))},
      {"last-byte-not-mark", TableBuilder(base).WithLastByte('Q')},
      {"header-cuts-descriptors", TableBuilder(base).WithHeaderLength(64)},
  };
  for (const auto& [name, table] : seeds)
    talvik::sample::WriteFile(dir + "/" + name, table.Bytes());
  return 0;
}
