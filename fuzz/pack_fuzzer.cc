// PackFile, confirmation accepted, on arbitrary bytes: the packed table holds
// exactly the live records in their order after the unchanged header bytes;
// an untrusted table is left alone; no temporary copy is left behind.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dbf.h"
#include "engine/working_state.h"
#include "fuzz/scratch_table.h"
#include "fuzz/table_model.h"
#include "sample/dbf_builder.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorkingState state;
  const std::string path = fuzz::PrepareTable(state, data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  const PackOutcome outcome = PackFile(state, path).outcome;
  const std::string after = fuzz::ReadBack(path);

  if (!fuzz::TrustedHeader(before) && (outcome != PackOutcome::kRefused || after != before)) {
    fuzz::Finding("untrusted table changed");
  }
  if (after != fuzz::Packed(before)) fuzz::Finding("pack differs from the model");
  if (!sample::ReadFile(fuzz::ScratchDirectory() + kPackTemporaryName).empty()) {
    fuzz::Finding("temporary copy left behind");
  }
  return 0;
}
