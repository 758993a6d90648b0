// CheckHeader, CountDeletedRecords and the deep check on arbitrary bytes: no crash, answers
// that agree with the in-memory model, and the table left as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dbf.h"
#include "engine/record_scan.h"
#include "engine/working_state.h"
#include "fuzz/scratch_table.h"
#include "fuzz/table_model.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorkingState state;
  const std::string path = fuzz::PrepareTable(state, data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TableCheck check = CheckHeader(path);
  if (check.Consistent() != fuzz::Consistent(bytes)) {
    fuzz::Finding("CheckHeader disagrees with the model");
  }
  if (check.FileLength != static_cast<int64_t>(size)) fuzz::Finding("wrong FileLength");
  // The model counts 0x2A flags up to RecordCount and stops at the first record cut short: with a
  // count of 8 and 6 whole records present, six flags are looked at. An untrusted header gives 0.
  if (CountDeletedRecords(state, path) != fuzz::DeletedRecords(bytes))
    fuzz::Finding("wrong deleted count");
  const RecordScan scan = ScanRecords(state, path);
  if (scan.Records != check.RecordsPresent()) fuzz::Finding("the deep check saw other records");
  if (scan.Deleted != fuzz::DeletedRecords(bytes)) fuzz::Finding("wrong deleted count, deep");
  for (const DamagedRange& range : scan.Ranges) {
    // Records are numbered from 1 and EndByte is exclusive, so it may equal FileLength, while an
    // empty byte range is a finding.
    if (range.FirstRecord < 1 || range.LastRecord > scan.Records ||
        range.FirstByte >= range.EndByte || range.EndByte > check.FileLength) {
      fuzz::Finding("a damaged range outside the records");
    }
  }
  // Compared last, so that a write by any of the three calls above shows.
  if (fuzz::ReadBack(path) != bytes) fuzz::Finding("a check changed the table");
  return 0;
}
