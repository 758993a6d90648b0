// RepairFile, confirmation accepted, on arbitrary bytes: the table ends
// consistent with every whole record in place, or untouched with the one
// refusal line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dbf.h"
#include "engine/working_state.h"
#include "fuzz/scratch_table.h"
#include "fuzz/table_model.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorkingState state;
  const std::string path = fuzz::PrepareTable(state, data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  const RepairOutcome outcome = RepairFile(state, path).outcome;
  const std::string after = fuzz::ReadBack(path);
  const auto& log = state.Log();

  const auto header = fuzz::TrustedHeader(before);
  if (!header) {
    if (outcome != RepairOutcome::kRefused || after != before)
      fuzz::Finding("untrusted table changed");
    if (log.size() != 1 || log[0] != path + kUntrustedHeaderLine) fuzz::Finding("no refusal line");
    return 0;
  }
  if (!fuzz::Consistent(after)) fuzz::Finding("repaired table not consistent");
  // Every record the file held is still there, at the same offset.
  const int64_t held = fuzz::RecordsHeld(before, *header);
  const size_t records_end =
      static_cast<size_t>(header->header_length + held * header->record_length);
  if (after.compare(32, records_end - 32, before, 32, records_end - 32) != 0 ||
      after.compare(0, 4, before, 0, 4) != 0 || after.compare(8, 24, before, 8, 24) != 0) {
    fuzz::Finding("a record or a header byte moved");
  }
  if (after != fuzz::Repaired(before)) fuzz::Finding("repair differs from the model");
  return 0;
}
