#pragma once

// A table's structure against its entry in the base's data dictionary: the
// fields its header describes (names, types, lengths, decimals, order) and
// those the dictionary gives it. A difference is only reported, never
// "repaired": it usually means a configuration copied over another base, and
// rewriting the header would make it worse.

#include <span>
#include <string>
#include <vector>

#include "engine/data_dictionary.h"
#include "engine/dbf_header.h"
#include "engine/field_descriptors.h"

namespace talvik {

enum class DictionaryVerdict {
  kAbsent,    // no dictionary, or no entry for the table in it
  kMatch,     // the header describes exactly the dictionary's fields
  kMismatch,  // see Differences
  // The header cannot be trusted, so its descriptors are not compared field
  // by field; what matters is whether a repair can rebuild it from the entry.
  kRebuildable,     // it can (PlanHeaderRebuild found the records fit)
  kNotRebuildable,  // it cannot: Differences holds why
};

struct DictionaryCheck {
  DictionaryVerdict Verdict = DictionaryVerdict::kAbsent;
  // What differs, one text each ("нет поля SP12", "поле DESCR: длина 30, в
  // словаре 50", ...), at most kMostDifferences and then how many more.
  std::vector<std::string> Differences;
};

inline constexpr size_t kMostDifferences = 5;

// The differences between `fields` (a header's descriptors; nothing when
// they cannot be read) and `entry`; empty when they agree. Descriptors one
// of which has no name cannot be read either: they are not compared.
std::vector<std::string> StructureDifferences(
    const std::optional<std::vector<FieldDescriptor>>& fields, const DictionaryTable& entry);

// Reads the header of the table at `path` and compares it with `entry`
// (kAbsent when `entry` is null). Throws "Cannot open file PATH" as
// CheckHeader does.
DictionaryCheck CheckStructure(const std::string& path, const DictionaryTable* entry);
// The same for the table `measured` describes; a header that cannot be
// trusted (and is not merely too long a table) is kRebuildable or
// kNotRebuildable instead, by the rules of the repair's rebuild.
DictionaryCheck CheckStructure(const std::string& path, const DictionaryTable* entry,
                               const TableCheck& measured);

}  // namespace talvik
