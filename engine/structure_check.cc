/*
 * Compares the fields a table's header describes with those its dictionary entry gives, and words
 * each discrepancy as a short Russian text. The path-only check reads the header, decodes its
 * descriptors and passes them to the comparison, whose list settles the verdict: empty is a match,
 * anything else a mismatch. The check that also takes a measurement uses that route unless the
 * header is untrusted for a reason other than table size; then it asks the rebuild planner for a
 * verdict instead. The table is opened for reading only.
 */
#include "engine/structure_check.h"

#include <algorithm>

#include "engine/dbf_header.h"
#include "engine/file_io.h"
#include "engine/header_rebuild.h"
#include "engine/names.h"
#include "engine/table_io.h"

namespace talvik {
namespace {

// As far as the descriptors of the longest header reach, terminator included.
constexpr int64_t kLongestHeader = 65535;

bool SameName(std::string_view a, std::string_view b) { return NamesEqualIgnoringCase(a, b); }

// A template because it searches both header descriptors and dictionary fields, which share only a
// Name member here.
template <typename Fields>
bool Holds(const Fields& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(),
                     [name](const auto& field) { return SameName(field.Name, name); });
}

// How a field of the table differs from its dictionary namesake.
void CompareField(const FieldDescriptor& field, const DictionaryField& entry,
                  std::vector<std::string>& out) {
  const std::string name = "поле " + entry.Name + ": ";
  if (field.Type != entry.Type) {
    out.push_back(name + "тип " + std::string(1, field.Type) + ", в словаре " +
                  std::string(1, entry.Type));
    // Once the types differ, length and decimals are not compared, so such a field yields one
    // text.
    return;
  }
  if (field.Length != entry.Length) {
    out.push_back(name + "длина " + std::to_string(field.Length) + ", в словаре " +
                  std::to_string(entry.Length));
  }
  // Decimals count for N fields only; an N field wrong in both length and decimals yields two
  // texts.
  if (field.Type == 'N' && field.Decimals != entry.Precision) {
    out.push_back(name + "знаков после точки " + std::to_string(field.Decimals) + ", в словаре " +
                  std::to_string(entry.Precision));
  }
}

}  // namespace

std::vector<std::string> StructureDifferences(
    const std::optional<std::vector<FieldDescriptor>>& fields, const DictionaryTable& entry) {
  const auto nameless = [](const FieldDescriptor& field) { return field.Name.empty(); };
  // The null test must come first, since the search dereferences the optional.
  if (!fields || std::any_of(fields->begin(), fields->end(), nameless)) {
    return {"описания полей не читаются"};
  }
  std::vector<std::string> out;
  for (const DictionaryField& wanted : entry.Fields) {
    if (!Holds(*fields, wanted.Name)) out.push_back("нет поля " + wanted.Name);
  }
  for (const FieldDescriptor& field : *fields) {
    if (!Holds(entry.Fields, field.Name)) out.push_back("лишнее поле " + field.Name);
  }
  for (const DictionaryField& wanted : entry.Fields) {
    for (const FieldDescriptor& field : *fields) {
      if (SameName(field.Name, wanted.Name)) CompareField(field, wanted, out);
    }
  }
  // The fields both have, in the order each gives them.
  std::vector<std::string> ours;
  // Missing and extra fields are left out of both lists, so they don't also count as a wrong
  // order: A, B, C against A, C gives A, C twice.
  std::vector<std::string> theirs;
  for (const FieldDescriptor& field : *fields) {
    if (Holds(entry.Fields, field.Name)) ours.push_back(field.Name);
  }
  for (const DictionaryField& wanted : entry.Fields) {
    if (Holds(*fields, wanted.Name)) theirs.push_back(wanted.Name);
  }
  // The four-iterator form also compares lengths, so a name repeated on one side only is reported
  // here.
  if (!std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end(), SameName)) {
    out.push_back("другой порядок полей");
  }
  if (out.size() > kMostDifferences) {
    // Counted before the resize drops the surplus: 8 differences become 5 texts plus "и еще 3", 6
    // entries in all.
    const size_t more = out.size() - kMostDifferences;
    out.resize(kMostDifferences);
    out.push_back("и еще " + std::to_string(more));
  }
  return out;
}

DictionaryCheck CheckStructure(const std::string& path, const DictionaryTable* entry) {
  if (entry == nullptr) return {};
  const File table = File::OpenExclusive(path, Access::kRead);
  uint8_t fixed[kDbfHeaderSize] = {};
  const size_t got = table.ReadAt(0, fixed, sizeof fixed);
  const DbfHeader header = DbfHeader::Decode(fixed);
  // A header length too short to hold one field says nothing: then the
  // descriptors are looked for as far as the longest header reaches.
  int64_t want =
      header.HeaderLength > kDbfHeaderSize + kDescriptorSize ? header.HeaderLength : kLongestHeader;
  // Caps the buffer at the file's real size when the header claims more.
  want = std::min(want, table.Size());
  std::optional<std::vector<FieldDescriptor>> fields;
  if (got == kDbfHeaderSize && want > static_cast<int64_t>(kDbfHeaderSize)) {
    std::vector<uint8_t> bytes = AllocateBuffer(static_cast<size_t>(want));
    const size_t read = table.ReadAt(0, bytes.data(), bytes.size());
    fields = FieldDescriptorsOf(std::span<const uint8_t>(bytes.data(), read));
  }
  DictionaryCheck check;
  check.Differences = StructureDifferences(fields, *entry);
  // Unreadable descriptors leave one text in the list, so they end as kMismatch, not kAbsent.
  check.Verdict =
      check.Differences.empty() ? DictionaryVerdict::kMatch : DictionaryVerdict::kMismatch;
  return check;
}

DictionaryCheck CheckStructure(const std::string& path, const DictionaryTable* entry,
                               const TableCheck& measured) {
  // Delegating before the open below keeps this function from holding the table while the other
  // overload opens it exclusively.
  if (entry == nullptr || measured.Trusted() || measured.Problem == HeaderProblem::kTableTooLarge) {
    return CheckStructure(path, entry);
  }
  const File table = File::OpenExclusive(path, Access::kRead);
  const HeaderRebuild plan = PlanHeaderRebuild(table, *entry);
  DictionaryCheck check;
  if (plan.Refusal.empty()) {
    check.Verdict = DictionaryVerdict::kRebuildable;
  } else {
    check.Verdict = DictionaryVerdict::kNotRebuildable;
    check.Differences = {plan.Refusal};
  }
  return check;
}

}  // namespace talvik
