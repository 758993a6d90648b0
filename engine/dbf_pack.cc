// PackFile. The commit protocol, with exactly one commit point:
//   1. the table is held for writing and guarded against other programs
//      (file_io.h) for the whole pack; its records are read, and the copy is
//      created beside it only at the first deleted record (a table without
//      one is left alone, and no copy is written). The copy is a new file,
//      never reached through a link; only an empty file or a leftover copy
//      of our own stands aside for it. Its first 32 bytes stay zero until
//      step 3, so that a copy left behind by a crash is refused, never
//      repaired or packed;
//   2. the rest of the header and every live record are written, then the
//      end mark, and the copy is flushed;
//   3. the real header is written last and the copy flushed again;
//   4. under the hold, the table must still be what the copy was made from
//      (nobody else opened it, same length, change time and header), else
//      the copy is removed and the table left as it was; the index is
//      deleted, so that no kill can leave the packed table beside its old
//      index;
//   5. one atomic rename puts the copy over the table, which is still held
//      (the commit point); the directory is flushed. Windows replaces no
//      open file: there the held table is renamed aside and the held copy
//      into its name, each through its own handle, and only then is the old
//      table deleted (ReplaceWithCopy); nobody can open either meanwhile.
// A failure before 5 removes the copy and leaves the table as it was.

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

// What may stand aside for the copy: an empty file, or a copy of ours that
// a crash or a failure left behind (its header not yet written: the first 32
// bytes, as far as they go, all zero). A table, even one cut short, is kept.
bool IsLeftoverCopy(int64_t length, std::span<const uint8_t> first_bytes) {
  if (length == 0) return true;
  if (first_bytes.empty()) return false;
  return std::all_of(first_bytes.begin(), first_bytes.end(), [](uint8_t b) { return b == 0; });
}

// The packed copy beside the table, made once a deleted record shows that it
// is needed. Removed when it goes out of scope, unless it took the table's
// place.
class PackedCopy {
 public:
  PackedCopy(const File& table, const TableCheck& st, std::string path)
      : table_(table), st_(st), path_(std::move(path)) {}
  ~PackedCopy() {
    if (!made_) return;
    file_.Close();
    RemoveFile(path_);
  }
  PackedCopy(const PackedCopy&) = delete;
  PackedCopy& operator=(const PackedCopy&) = delete;

  bool made() const { return made_; }
  File& file() { return file_; }

  // Creates the copy and gives it the table's header, its first 32 bytes
  // zero, and the `live` records that precede the first deleted one, read
  // again from the table.
  void Make(int64_t live) {
    try {
      file_ = File::CreateNew(path_, kPackTemporaryName, IsLeftoverCopy);
    } catch (const Error& error) {
      throw PackCopyBlocked(error.what(), PathExists(path_));
    }
    made_ = true;
    file_.CopyPermissionsFrom(table_);
    const int64_t record_length = st_.Header.RecordLength;
    out_ = AllocateBuffer(std::max<size_t>(kChunkBytes, static_cast<size_t>(record_length) + 1));
    const int64_t end = st_.Header.HeaderLength + live * record_length;
    for (int64_t at = 0; at < end;) {
      const auto want = static_cast<size_t>(std::min<int64_t>(end - at, kChunkBytes));
      if (table_.ReadAt(at, out_.data(), want) != want) ThrowReadError(table_.path());
      if (at == 0) std::memset(out_.data(), 0, std::min(want, kDbfHeaderSize));
      file_.WriteAt(at, out_.data(), want);
      at += static_cast<int64_t>(want);
    }
    write_at_ = end;
  }

  // Adds one live record after those already in the copy.
  void Append(const uint8_t* record) {
    const size_t length = st_.Header.RecordLength;
    if (pending_ + length > out_.size() - 1) WritePending();
    std::memcpy(out_.data() + pending_, record, length);
    pending_ += length;
  }

  // Writes what is pending and the end mark.
  void Finish() {
    out_[pending_++] = kEofMark;
    WritePending();
  }

  // The copy is the table now: nothing to remove.
  void TookThePlace() { made_ = false; }

 private:
  void WritePending() {
    file_.WriteAt(write_at_, out_.data(), pending_);
    write_at_ += static_cast<int64_t>(pending_);
    pending_ = 0;
  }

  const File& table_;
  const TableCheck& st_;
  std::string path_;
  File file_;
  bool made_ = false;
  std::vector<uint8_t> out_;
  size_t pending_ = 0;
  int64_t write_at_ = 0;
};

// The table's first HeaderLength bytes.
std::vector<uint8_t> HeaderBytes(const File& table, const TableCheck& st) {
  std::vector<uint8_t> header = AllocateBuffer(st.Header.HeaderLength);
  if (table.ReadAt(0, header.data(), header.size()) != header.size()) {
    ThrowReadError(table.path());
  }
  return header;
}

[[noreturn]] void ThrowOpenedElsewhere(const std::string& path) {
  throw TableLeftAsIs(path, kOpenedElsewhereLine);
}

// The pack itself, on the table held for writing.
PackOutcome PackHeldTable(WorkingState& ws, const std::string& path) {
  File table = File::OpenExclusive(path, Access::kReplace);
  TableCheck st = MeasureOpenTable(table);
  // Changed by someone else since it was checked: leave it alone.
  if (!st.Consistent()) ThrowOpenedElsewhere(path);
  const File::Stamp stamp = table.StampNow();
  const std::vector<uint8_t> header = HeaderBytes(table, st);

  const std::string directory = DirectoryOf(path);
  const std::string copy_path = directory + kPackTemporaryName;
  PackedCopy copy(table, st, copy_path);
  const size_t record_length = st.Header.RecordLength;
  RecordReader reader(table, st.Header, st.Header.RecordCount);
  // How many chunks pass between two looks at the guard: a lease costs
  // nothing to look at, a walk through /proc does.
  constexpr int kChunksPerLook = 64;
  int64_t read_records = 0;
  int64_t copied = 0;
  int chunks = 0;
  for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
    for (size_t at = 0; at < chunk.size(); at += record_length) {
      ++read_records;
      const bool deleted = chunk[at] == kDeletedFlag;
      if (!copy.made()) {
        if (!deleted) continue;
        copy.Make(read_records - 1);
        copied = read_records - 1;
      }
      if (deleted) continue;
      copy.Append(chunk.data() + at);
      ++copied;
    }
    ws.ReportProgress(reader.bytes_done(), reader.bytes_total());
    if (++chunks % kChunksPerLook == 0 && !table.KeptToItself()) ThrowOpenedElsewhere(path);
  }
  // The table ended early: it changed under the lock, or the disk lies.
  if (read_records != st.Header.RecordCount) ThrowReadError(table.path());
  if (!copy.made()) return PackOutcome::kNothingToRemove;

  const int64_t removed = st.Header.RecordCount - copied;
  st.Header.RecordCount = static_cast<int32_t>(copied);
  copy.Finish();
  // The flushes and the release of the replaced table can take a while on a
  // big table: the table is reported done meanwhile (WhileReportingDone).
  const int64_t total = int64_t{st.Header.RecordLength} * (removed + copied);
  const auto flush = [&ws, &copy, total] {
    WhileReportingDone(ws, total, [&copy] { copy.file().Sync(); });
  };
  flush();
  uint8_t packed_header[kDbfHeaderSize];
  st.Header.Encode(packed_header);
  copy.file().WriteAt(0, packed_header, sizeof packed_header);
  flush();

  if (!table.KeptToItself() || !(table.StampNow() == stamp) || HeaderBytes(table, st) != header) {
    ThrowOpenedElsewhere(path);
  }
  DeleteIndexFileOf(path);
  ws.ReindexNeeded = true;
  ReplaceWithCopy(table, copy.file());
  copy.TookThePlace();
  copy.file().Close();
  // The last hold on the replaced table: closing it gives its blocks back.
  WhileReportingDone(ws, total, [&table] { table.Close(); });
  ws.LogLine(path + ": Удалено " + std::to_string(removed) + " пустых фрагментов");
  WhileReportingDone(ws, total, [&directory] { SyncDirectory(directory); });
  return PackOutcome::kPacked;
}

}  // namespace

bool IsInterruptedPackCopy(const std::string& path) {
  const File file = File::OpenReadOnly(path);
  uint8_t first[kDbfHeaderSize] = {};
  const size_t got = file.ReadAt(0, first, sizeof first);
  return IsLeftoverCopy(file.Size(), std::span<const uint8_t>(first, got));
}

PackResult PackFile(WorkingState& ws, const std::string& path, const DictionaryTable* entry,
                    const ChangeConsent& consent) {
  if (std::string refusal = RefuseLinkedTable(ws, path); !refusal.empty()) {
    return {PackOutcome::kRefused, std::move(refusal)};
  }
  if (const TableCheck check = CheckHeader(path); !check.Consistent()) {
    // What a repair would do comes first, a header rebuilt from the entry
    // included; the repair says why it cannot.
    if (!check.Trusted() && entry == nullptr) {
      return {PackOutcome::kRefused, LogRefusal(ws, path, kUntrustedHeaderLine)};
    }
    RepairResult repair = RepairFile(ws, path, entry, consent);
    switch (repair.outcome) {
      case RepairOutcome::kDeclined:
        ws.LogLine(path + kPackSkippedLine);
        return {PackOutcome::kSkipped, {}};
      case RepairOutcome::kRefused:
        return {PackOutcome::kRefused, std::move(repair.refusal)};
      case RepairOutcome::kHealthy:
      case RepairOutcome::kRepaired:
        break;
    }
  }
  return LeftAsIsOr(ws, path, PackOutcome::kRefused, [&] { return PackHeldTable(ws, path); });
}

}  // namespace talvik
