// RepairFile and its steps. The table is changed in place, so a failure half
// way would leave it neither as it was nor repaired: the original header and
// the bytes that a truncation cuts off are kept, and a failed step writes them
// back before the error leaves. The step lines are logged once the table is
// consistent and on the disk, so the log never tells of a change undone.

#include <string>
#include <vector>

#include "engine/data_dictionary.h"
#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/header_rebuild.h"
#include "engine/names.h"
#include "engine/table_io.h"
#include "engine/working_state.h"

namespace talvik {
namespace {

struct RepairContext {
  const std::string& path;
  TableCheck& state;
  std::vector<std::string> lines;
  // Something was written through the held table and must reach the disk.
  bool written = false;
};

void CorrectRecordCount(File& table, RepairContext& repair) {
  TableCheck& st = repair.state;
  st.Header.RecordCount = static_cast<int32_t>(st.ActualRecordCount);
  uint8_t header[kDbfHeaderSize];
  st.Header.Encode(header);
  table.WriteAt(0, header, sizeof header);
  repair.written = true;
  st.ExpectedLength = ExpectedLengthOf(st.Header);
  repair.lines.push_back(repair.path + ": Корректирую заголовок");
}

void AppendEofMark(File& table, RepairContext& repair) {
  table.WriteAt(repair.state.FileLength, &kEofMark, 1);
  repair.written = true;
  repair.state.FileLength += 1;
  repair.lines.push_back(repair.path + ": Добавляю признак конца файла");
}

// Writes the mark over the last byte of a table of the right length whose
// last byte is something else: a stray byte, not part of any record.
void WriteEofMark(File& table, RepairContext& repair) {
  table.WriteAt(repair.state.FileLength - 1, &kEofMark, 1);
  repair.written = true;
  repair.state.EndMarkPresent = true;
  repair.lines.push_back(repair.path + ": Добавляю признак конца файла");
}

// Cuts the held table after its last whole record and ends it with the mark.
// The table never leaves our hands between measuring and cutting, so nobody
// can append to it or shorten it in between.
void TruncateToExpected(File& table, RepairContext& repair) {
  TableCheck& st = repair.state;
  const int64_t old_size = table.Size();
  table.Truncate(st.ExpectedLength - 1);
  table.WriteAt(st.ExpectedLength - 1, &kEofMark, 1);
  repair.written = true;
  st.FileLength = table.Size();
  repair.lines.push_back(repair.path + ": Уменьшаю размер файла на " +
                         std::to_string(old_size - st.ExpectedLength) + " байт");
}

// Puts back the header and length the held table had before the repair
// began. `tail` holds the bytes from `tail_offset` to the old end of the file,
// when they were kept; a cut tail that was not kept is not made up as zeros.
void RestoreTable(File& table, const uint8_t (&header)[kDbfHeaderSize], int64_t length,
                  int64_t tail_offset, const std::vector<uint8_t>& tail) {
  if (!tail.empty()) table.WriteAt(tail_offset, tail.data(), tail.size());
  const bool tail_kept = tail_offset + static_cast<int64_t>(tail.size()) >= length;
  if (tail_kept || table.Size() > length) table.Truncate(length);
  table.WriteAt(0, header, kDbfHeaderSize);
  table.Sync();
}

// Reads exactly `size` bytes at `offset` of the held table.
void ReadExactly(const File& table, int64_t offset, void* buffer, size_t size) {
  if (table.ReadAt(offset, buffer, size) != size) ThrowReadError(table.path());
}

// Whether the header of `check` is to be rebuilt from `entry`.
bool Rebuildable(const TableCheck& check, const DictionaryTable* entry) {
  return entry != nullptr && !check.Trusted() && check.Problem != HeaderProblem::kTableTooLarge;
}

// The repair itself, on the table held for writing.
RepairOutcome RepairHeldTable(WorkingState& ws, const std::string& path,
                              const DictionaryTable* entry) {
  File table = File::OpenExclusive(path, Access::kReadWrite);
  // The question may have been up for a while: measure the held table again.
  TableCheck st = MeasureOpenTable(table);
  bool rebuilt = false;
  if (Rebuildable(st, entry)) {
    const HeaderRebuild plan = PlanHeaderRebuild(table, *entry);
    if (!plan.Refusal.empty()) throw TableLeftAsIs(path, kNoRebuildLine + plan.Refusal);
    RebuildHeldHeader(ws, table, path, plan);
    ws.LogLine(path + kRebuiltHeaderLine + FileNameOf(path) + kSavedHeaderSuffix);
    st = MeasureOpenTable(table);
    rebuilt = true;
  }
  if (!st.Trusted()) throw TableLeftAsIs(path, kUntrustedHeaderLine);
  if (rebuilt && st.Consistent()) return RepairOutcome::kRepaired;

  uint8_t original_header[kDbfHeaderSize] = {};
  ReadExactly(table, 0, original_header, sizeof original_header);
  const int64_t original_length = st.FileLength;
  // The last whole record ends here; whatever follows is stray, and is what
  // a truncation would cut.
  const int64_t records_end =
      st.Header.HeaderLength + st.ActualRecordCount * st.Header.RecordLength;
  std::vector<uint8_t> tail;
  // The stray bytes are kept for putting the table back while they are few;
  // a long stray tail that a failed flush already cut stays cut.
  constexpr int64_t kKeptTail = int64_t{64} << 20;
  if (original_length > records_end && original_length - records_end <= kKeptTail) {
    tail = AllocateBuffer(static_cast<size_t>(original_length - records_end));
    ReadExactly(table, records_end, tail.data(), tail.size());
  }

  // The index goes first: a kill from here on leaves at worst a table
  // without its index, which the owning application rebuilds.
  DeleteIndexFileOf(path);
  ws.ReindexNeeded = true;

  RepairContext repair{path, st, {}};
  try {
    const int64_t count = st.Header.RecordCount;
    if (count > st.ActualRecordCount) {
      repair.lines.push_back(path + ": " + std::to_string(count - st.ActualRecordCount) +
                             " несуществующих записей");
      CorrectRecordCount(table, repair);
    } else if (count < st.ActualRecordCount) {
      repair.lines.push_back(path + ": База содержит на " +
                             std::to_string(st.ActualRecordCount - count) + " записей больше");
      CorrectRecordCount(table, repair);
    }
    if (st.ExpectedLength - 1 == st.FileLength) {
      AppendEofMark(table, repair);
    } else if (st.ExpectedLength < st.FileLength) {
      TruncateToExpected(table, repair);
    } else if (!st.EndMarkPresent) {
      WriteEofMark(table, repair);
    }
    if (repair.written) table.Sync();
    table.Close();
  } catch (const Error& failure) {
    try {
      RestoreTable(table, original_header, original_length, records_end, tail);
    } catch (const Error& put_back) {
      throw PutBackFailed(path, failure, put_back.what());
    }
    throw;
  }

  repair.lines.push_back(path + kIndexRemovedLine);
  for (const std::string& line : repair.lines) ws.LogLine(line);
  return RepairOutcome::kRepaired;
}

}  // namespace

namespace {

// Whether the table may be changed: `consent`'s answer, or without one the
// working state's question's. A question that fails ends the operation.
bool Consented(const WorkingState& ws, const ChangeConsent& consent) {
  try {
    return consent ? consent() : ws.AskConfirmation() == ConfirmAnswer::kContinue;
  } catch (const ConfirmationFailed&) {
    throw;
  } catch (const Error& error) {
    throw ConfirmationFailed(error.what());
  }
}

}  // namespace

RepairResult RemoveIndexOf(WorkingState& ws, const std::string& path,
                           const ChangeConsent& consent) {
  if (std::string refusal = RefuseLinkedTable(ws, path); !refusal.empty()) {
    return {RepairOutcome::kRefused, std::move(refusal)};
  }
  if (!Consented(ws, consent)) return {RepairOutcome::kDeclined, {}};
  return LeftAsIsOr(ws, path, RepairOutcome::kRefused, [&] {
    // Held, so that no program works with the table while its index goes.
    const File table = File::OpenExclusive(path, Access::kReadWrite);
    DeleteIndexFileOf(path);
    ws.ReindexNeeded = true;
    ws.LogLine(path + kIndexRemovedLine);
    return RepairOutcome::kRepaired;
  });
}

RepairResult RepairFile(WorkingState& ws, const std::string& path, const DictionaryTable* entry,
                        const ChangeConsent& consent) {
  const TableCheck check = CheckHeader(path);
  if (check.Consistent()) {
    ws.LogLine(path + ": Здоров");
    return {RepairOutcome::kHealthy, {}};
  }
  if (std::string refusal = RefuseLinkedTable(ws, path); !refusal.empty()) {
    return {RepairOutcome::kRefused, std::move(refusal)};
  }
  if (Rebuildable(check, entry)) {
    // Refused before the question when the records do not fit the entry.
    const File table = File::OpenExclusive(path, Access::kRead);
    if (const HeaderRebuild plan = PlanHeaderRebuild(table, *entry); !plan.Refusal.empty()) {
      return {RepairOutcome::kRefused, LogRefusal(ws, path, kNoRebuildLine + plan.Refusal)};
    }
  } else if (!check.Trusted()) {
    return {RepairOutcome::kRefused, LogRefusal(ws, path, kUntrustedHeaderLine)};
  }
  if (!Consented(ws, consent)) return {RepairOutcome::kDeclined, {}};
  return LeftAsIsOr(ws, path, RepairOutcome::kRefused,
                    [&] { return RepairHeldTable(ws, path, entry); });
}

}  // namespace talvik
