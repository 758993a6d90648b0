#include "engine/dbf.h"
#include "engine/file_io.h"
#include "engine/table_io.h"
#include "engine/working_state.h"

namespace talvik {

bool CheckHeader(WorkingState& state, const std::string& path) {
  File table = File::OpenExclusive(path, Access::kRead);
  MeasureOpenTable(table, state.Dbf);
  return state.Dbf.Consistent();
}

int32_t CountDeletedRecords(WorkingState& ws, const std::string& path) {
  File table = File::OpenExclusive(path, Access::kRead);
  MeasureOpenTable(table, ws.Dbf);
  RecordReader reader(table, ws.Dbf.Header, ws.Dbf.RecordsPresent());
  const size_t record_length = ws.Dbf.Header.RecordLength;
  int32_t deleted = 0;
  for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
    for (size_t at = 0; at < chunk.size(); at += record_length) {
      deleted += chunk[at] == kDeletedFlag;
    }
    ws.ReportProgress(reader.bytes_done(), reader.bytes_total());
  }
  return deleted;
}

}  // namespace talvik
