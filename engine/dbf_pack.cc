// PackFile. The commit protocol, with exactly one commit point:
//   1. the copy is created beside the table as a new file, never through a
//      link; only an empty file or a leftover copy of our own stands aside
//      for it. Its first 32 bytes stay zero until step 3, so that a copy left
//      behind by a crash is refused, never repaired or packed;
//   2. the rest of the header and every live record are written, then the
//      end mark, and the copy is flushed;
//   3. the real header is written last and the copy flushed again;
//   4. one atomic rename puts the copy over the table, which is still held
//      (the commit point); the directory is flushed. Windows cannot rename
//      an open file: there both are closed right before the rename.
// A failure before 4 removes the copy and leaves the table as it was.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/table_io.h"
#include "engine/working_state.h"

namespace talvik {
namespace {

// Writes the live records of `table`, measured in `st`, to `copy` after the
// header; returns how many were copied. Both files stay open.
int64_t CopyLiveRecords(const WorkingState& ws, const DbfState& st, const File& table, File& copy) {
  const int64_t header_length = st.Header.HeaderLength;
  std::vector<uint8_t> header = AllocateBuffer(static_cast<size_t>(header_length));
  if (table.ReadAt(0, header.data(), header.size()) != header.size()) {
    ThrowReadError(table.path());
  }
  std::memset(header.data(), 0, kDbfHeaderSize);
  copy.WriteAt(0, header.data(), header.size());

  const size_t record_length = st.Header.RecordLength;
  RecordReader reader(table, st.Header, st.Header.RecordCount);
  // One byte more than a chunk and a record, so the end mark always fits.
  // Room for a chunk of live records (no more than the table holds) and the end mark.
  const size_t records_bytes = static_cast<size_t>(st.Header.RecordCount) * record_length;
  std::vector<uint8_t> out =
      AllocateBuffer(std::min(kChunkBytes, records_bytes) + record_length + 1);
  const size_t room_for_records = out.size() - 1;
  size_t pending = 0;
  int64_t write_at = header_length;
  int64_t copied = 0;
  int64_t read_records = 0;
  for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
    for (size_t at = 0; at < chunk.size(); at += record_length) {
      ++read_records;
      if (chunk[at] == kDeletedFlag) continue;
      if (pending + record_length > room_for_records) {
        copy.WriteAt(write_at, out.data(), pending);
        write_at += static_cast<int64_t>(pending);
        pending = 0;
      }
      std::memcpy(out.data() + pending, chunk.data() + at, record_length);
      pending += record_length;
      ++copied;
    }
    ws.ReportProgress(reader.bytes_done(), reader.bytes_total());
  }
  if (read_records != st.Header.RecordCount) {
    // The table ended early: it changed under the lock, or the disk lies.
    ThrowReadError(table.path());
  }
  out[pending++] = EofMark;
  copy.WriteAt(write_at, out.data(), pending);
  return copied;
}

// What may stand aside for the copy: an empty file, or a copy of ours that
// a crash or a failure left behind (its header not yet written: the first 32
// bytes, as far as they go, all zero). A table, even one cut short, is kept.
bool IsLeftoverCopy(int64_t length, std::span<const uint8_t> first_bytes) {
  if (length == 0) return true;
  if (first_bytes.empty()) return false;
  return std::all_of(first_bytes.begin(), first_bytes.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

PackOutcome PackFile(WorkingState& ws, const std::string& path) {
  if (RefuseLinkedTable(ws, path)) return PackOutcome::kRefused;
  if (!CheckHeader(ws, path)) {
    if (!ws.Dbf.Trusted()) {
      ws.LogLine(path + kUntrustedHeaderLine);
      return PackOutcome::kRefused;
    }
    switch (RepairFile(ws, path)) {
      case RepairOutcome::kDeclined:
        ws.LogLine(path + kPackSkippedLine);
        return PackOutcome::kSkipped;
      case RepairOutcome::kRefused:
        return PackOutcome::kRefused;
      case RepairOutcome::kHealthy:
      case RepairOutcome::kRepaired:
        break;
    }
  }

  // Held for writing, as a repair holds it: replacing a table is changing it.
  File table = File::OpenExclusive(path, Access::kReadWrite);
  MeasureOpenTable(table, ws.Dbf);
  // The pack works from its own copy of the measurements: the progress it
  // reports may let the windows run, and the header window reads another
  // table's header into the shared record. It is handed back at the end.
  DbfState st = ws.Dbf;
  if (!st.Consistent()) {
    // Changed by someone else since it was checked: leave it alone.
    ws.LogLine(path + kPackSkippedLine);
    return PackOutcome::kSkipped;
  }

  const std::string directory = DirectoryOf(path);
  const std::string copy_path = directory + kPackTemporaryName;
  File copy = File::CreateNew(copy_path, kPackTemporaryName, IsLeftoverCopy);
  // The flushes and the release of the replaced table can take a while on a
  // big table: the table is reported done meanwhile (WhileReportingDone).
  const int64_t total = int64_t{st.Header.RecordLength} * st.Header.RecordCount;
  const auto flush = [&ws, &copy, total] {
    WhileReportingDone(ws, total, [&copy] { copy.Sync(); });
  };
  int64_t removed = 0;
  try {
    copy.CopyPermissionsFrom(table);
    const int64_t copied = CopyLiveRecords(ws, st, table, copy);
    removed = st.Header.RecordCount - copied;
    st.Header.RecordCount = static_cast<int32_t>(copied);
    if (removed > 0) {
      flush();
      uint8_t header[kDbfHeaderSize];
      st.Header.Encode(header);
      copy.WriteAt(0, header, sizeof header);
      flush();
      // Windows renames no open file: there both are let go only now.
      if (!CanReplaceHeldFile()) {
        copy.Close();
        table.Close();
      }
      RenameReplace(copy_path, path);
    }
  } catch (const Error&) {
    ws.Dbf = st;
    copy.Close();
    RemoveFile(copy_path);
    throw;
  }
  ws.Dbf = st;
  copy.Close();
  if (removed == 0) {
    RemoveFile(copy_path);
    return PackOutcome::kNothingToRemove;
  }
  // The last hold on the replaced table: closing it gives its blocks back.
  WhileReportingDone(ws, total, [&table] { table.Close(); });

  // The table is replaced: whatever follows, its index no longer fits it.
  DeleteIndexFileOf(path);
  ws.ReindexNeeded = true;
  ws.LogLine(path + ": Удалено " + std::to_string(removed) + " пустых фрагментов");
  WhileReportingDone(ws, total, [&directory] { SyncDirectory(directory); });
  return PackOutcome::kPacked;
}

}  // namespace talvik
