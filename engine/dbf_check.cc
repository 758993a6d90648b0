/*
 * Measures a table and counts its deleted records, each call opening the file anew and measuring
 * it before any record is read.
 */
#include "engine/cdx_check.h"
#include "engine/dbf.h"
#include "engine/file_io.h"
#include "engine/table_io.h"
#include "engine/working_state.h"

namespace talvik {

TableCheck CheckHeader(const std::string& path) {
  const File table = File::OpenExclusive(path, Access::kRead);
  return MeasureOpenTable(table);
}

int32_t CountDeletedRecords(const WorkingState& state, const std::string& path, IndexMatch* index) {
  const File table = File::OpenExclusive(path, Access::kRead);
  const TableCheck check = MeasureOpenTable(table);
  // RecordsPresent is 0 for an untrusted header, so a RecordLength of 0 never becomes the loop's
  // step.
  RecordReader reader(table, check.Header, check.RecordsPresent());
  const size_t record_length = check.Header.RecordLength;
  int32_t deleted = 0;
  int64_t first = 1;
  for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
    for (size_t at = 0; at < chunk.size(); at += record_length) {
      deleted += chunk[at] == kDeletedFlag;
    }
    // `first` is the 1-based number of the chunk's first record: after a chunk of 3 records it
    // goes from 1 to 4.
    if (index != nullptr && index->WantsFlags()) index->FeedRecords(first, chunk, record_length);
    first += static_cast<int64_t>(chunk.size() / record_length);
    state.ReportProgress(reader.bytes_done(), reader.bytes_total());
  }
  return deleted;
}

}  // namespace talvik
