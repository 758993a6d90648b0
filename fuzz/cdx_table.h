#pragma once

// The table beside which the index fuzz target puts its input, and the
// indexes of it that seed the corpus: small, so that a seed of several
// levels stays within a few dozen pages.

#include <string>
#include <vector>

#include "sample/cdx_builder.h"
#include "sample/dbf_builder.h"

namespace talvik::fuzz {

inline sample::TableBuilder IndexedTable() {
  return sample::TableBuilder()
      .WithFields({{"CODE", 'C', 6, 0}, {"NAME", 'C', 8, 0}, {"SUM", 'N', 8, 2}})
      .WithRecords(12)
      .WithValues()
      .WithEveryDeleted(5);
}

// Tags as the platform builds them for IndexedTable(), keys in record order.
inline std::vector<sample::TagDef> IndexedTableTags() {
  const sample::TableBuilder table = IndexedTable();
  std::vector<sample::TagDef> tags = {
      {"CODE", "CODE", ".NOT.DELETED()", 6, {}},
      {"IDELETED", "\"D\"", "DELETED()", 1, {}},
      {"NAMECODE", "UPPER(NAME)+CODE", "", 14, {}},
  };
  for (int64_t i = 0; i < 12; ++i) {
    const std::string record = table.Record(i);
    const auto number = static_cast<uint32_t>(i + 1);
    tags[2].keys.push_back({number, record.substr(7, 8) + record.substr(1, 6)});
    if (record[0] == '*') {
      tags[1].keys.push_back({number, "D"});
    } else {
      tags[0].keys.push_back({number, record.substr(1, 6)});
    }
  }
  return tags;
}

}  // namespace talvik::fuzz
