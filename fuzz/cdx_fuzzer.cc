// The index check on arbitrary bytes as the index of a small sound table: no
// crash, no hang, no read past the index's end (every read of the check
// wants whole pages, and a short one would be an error), a verdict that
// says why, and nothing written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/cdx_check.h"
#include "engine/error.h"
#include "engine/working_state.h"
#include "fuzz/cdx_table.h"
#include "fuzz/scratch_table.h"
#include "sample/dbf_builder.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string table = fuzz::IndexedTable().Bytes();
  WorkingState state;
  const std::string path =
      fuzz::PrepareTable(state, reinterpret_cast<const uint8_t*>(table.data()), table.size());
  const std::string index_path = fuzz::ScratchDirectory() + "FUZZ.CDX";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  sample::WriteFile(index_path, bytes);
  IndexVerdict structure;
  IndexVerdict deep;
  try {
    structure = CheckIndex(path);
    deep = CheckIndex(path, IndexDepth::kKeys);
  } catch (const Error& error) {
    fuzz::Finding(error.what());
  }
  for (const IndexVerdict* verdict : {&structure, &deep}) {
    if (verdict->State == IndexState::kAbsent) fuzz::Finding("the index was not found");
    if (verdict->IndexPath != index_path) fuzz::Finding("another index was found");
    const bool sound = verdict->State == IndexState::kSound;
    if (sound != verdict->Reason.empty()) fuzz::Finding("a verdict without its reason");
  }
  // The deep check walks what the first walk walked: it may find keys
  // stale, never other damage.
  if ((structure.State == IndexState::kDamaged) != (deep.State == IndexState::kDamaged) ||
      (structure.State != IndexState::kSound && structure.Reason != deep.Reason)) {
    fuzz::Finding("the deep check judged the structure otherwise");
  }
  if (deep.KeysRecomputed + deep.KeysNotRecomputed > structure.Keys) {
    fuzz::Finding("more keys recomputed than the index holds");
  }
  if (fuzz::ReadBack(index_path) != bytes || fuzz::ReadBack(path) != table) {
    fuzz::Finding("the check changed a file");
  }
  return 0;
}
