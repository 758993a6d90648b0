#include "workflow/workflow.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/cdx_check.h"
#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/record_scan.h"
#include "engine/structure_check.h"
#include "engine/working_state.h"
#include "workflow/findings_text.h"
#include "workflow/table_names.h"

namespace talvik {
namespace {

// Marks the workflow busy for one command; commands that find it busy are
// ignored.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

// Tells the windows, where there are any, that a scan or run started and
// ended. Each end is told once: where the loop says, or on the way out, also
// when a file error ends the loop.
class WorkInProgress {
 public:
  explicit WorkInProgress(WorkflowPort& port) : windows_(port.windows()) {
    if (windows_ != nullptr) windows_->WorkStarted();
  }
  ~WorkInProgress() {
    TablesDone();
    Ended();
  }
  WorkInProgress(const WorkInProgress&) = delete;
  WorkInProgress& operator=(const WorkInProgress&) = delete;

  void TablesDone() {
    if (tables_left_) windows_->TablesDone();
    tables_left_ = false;
  }
  void Ended() {
    if (going_) windows_->WorkEnded();
    going_ = false;
  }

 private:
  WindowPort* windows_;
  bool tables_left_ = windows_ != nullptr;
  bool going_ = windows_ != nullptr;
};

// The entry whose table the loop works on, for as long as it does.
class InHand {
 public:
  InHand(FileList& list, int index) : list_(list) { list_.SetInHand(index); }
  ~InHand() { list_.SetInHand(-1); }
  InHand(const InHand&) = delete;
  InHand& operator=(const InHand&) = delete;

 private:
  FileList& list_;
};

}  // namespace

bool Workflow::IsConsumedLeftover(int index, const std::string& path) const {
  return NamesEqualIgnoringCase(list_.Name(index), kPackTemporaryName) && !PathExists(path);
}

bool Workflow::IsPackLeftover(int index, const std::string& path) const {
  return NamesEqualIgnoringCase(list_.Name(index), kPackTemporaryName) &&
         IsInterruptedPackCopy(path);
}

bool Workflow::IsIndistinct(int index) const {
  const std::string& name = list_.Name(index);
  return (index > 0 && list_.Name(index - 1) == name) ||
         (index + 1 < list_.Count() && list_.Name(index + 1) == name);
}

int Workflow::MarkedFrom(int index) const {
  int marked = 0;
  for (int i = index; i < list_.Count(); ++i)
    marked += list_.GetMarkState(i) != MarkState::kUnmarked ? 1 : 0;
  return marked;
}

std::string Workflow::FullPath(int index) const { return state_.BaseDirectory + list_.Name(index); }

void Workflow::CheckRun(const std::string& directory) {
  if (busy_) return;
  BusyScope scope(busy_);
  ListAndScan(directory);
  backup_question_pending_ = true;
  if (WindowPort* windows = port_.windows()) windows->CheckRunEnded();
}

void Workflow::ListDbfFiles(const std::string& directory) {
  if (busy_) return;
  BusyScope scope(busy_);
  ListAndScan(directory);
}

void Workflow::ListAndScan(const std::string& directory) {
  list_.Clear();
  std::string base = directory;
  // Windows takes "/" as well: a directory given as C:/BASE/ becomes C:/BASE\.
  if (!base.empty() && base.back() == '/') base.back() = PathSeparator();
  if (base.empty() || base.back() != PathSeparator()) base += PathSeparator();
  state_.BaseDirectory = base;
  // A directory removed since it was chosen would list no table at all.
  if (!IsDirectory(base)) ThrowCannotOpen(base);
  const std::vector<std::string> names = ListDirectory(base);
  for (const std::string& name : names) {
    if (IsTableName(name)) list_.AddFileName(name);
  }
  NameTablesLeftAside(names);
  Scan();
}

void Workflow::NameTablesLeftAside(const std::vector<std::string>& names) {
  const std::string_view suffix = kPackAsideSuffix;
  for (const std::string& name : names) {
    if (name.size() <= suffix.size() || !EndsWithIgnoringCase(name, suffix)) continue;
    const std::string table = name.substr(0, name.size() - suffix.size());
    if (!IsTableName(table)) continue;
    const bool listed = std::any_of(names.begin(), names.end(), [&table](const std::string& other) {
      return NamesEqualIgnoringCase(other, table);
    });
    if (!listed) state_.LogLine(state_.BaseDirectory + name + kLeftAsideLine + table);
  }
}

void Workflow::ScanAndMark() {
  if (busy_) return;
  BusyScope scope(busy_);
  Scan();
}

void Workflow::LoadDictionary() {
  dictionary_.reset();
  dictionary_warnings_.clear();
  dictionary_unreadable_ = false;
  const std::string path = state_.BaseDirectory + kDataDictionaryName;
  try {
    dictionary_ = ReadDataDictionary(state_.BaseDirectory);
    if (dictionary_) dictionary_warnings_ = dictionary_->Warnings;
  } catch (const Error& error) {
    // A dictionary that cannot be read compares nothing: said in the log
    // and in the summary.
    dictionary_warnings_.push_back(error.what());
    dictionary_unreadable_ = true;
  }
  for (const std::string& warning : dictionary_warnings_) state_.LogLine(path + ": " + warning);
}

RecordScan Workflow::ScanDeep(const std::string& path, IndexMatch* index) {
  const RecordScan scan = ScanRecords(state_, path, index);
  for (const DamagedRange& range : scan.Ranges) {
    state_.LogLine(path + ": " + DamagedRangeText(range));
  }
  if (scan.RangesLeftOut > 0) {
    state_.LogLine(path +
                   ": и еще мест с поврежденными записями: " + std::to_string(scan.RangesLeftOut));
  }
  return scan;
}

IndexVerdict Workflow::IndexVerdictOf(IndexMatch& index, const std::string& path) {
  IndexVerdict verdict = index.Finish();
  if (deep_) index.CompareKeys(path, verdict);
  // Said in the log too, never only in the entry's tip.
  if (verdict.Faulty() && log_entry_findings_) state_.LogLine(path + ": " + verdict.Reason);
  return verdict;
}

void Workflow::Scan() {
  WorkInProgress work(port_);
  state_.StopRequested = false;
  findings_ = {};
  summary_.clear();
  unchecked_ = 0;
  LoadDictionary();

  // Count is read once. Commands that could change the list are ignored while
  // the loop runs; the bound below only guards against a list emptied by
  // someone who bypassed them.
  const int count = list_.Count();
  for (int i = 0; i < count && i < list_.Count(); ++i) {
    const std::string path = FullPath(i);
    port_.FileStarted({TableWork::kCheck, i, count, i + 1, count, path});
    bool ok = false;
    int32_t deleted = 0;
    DictionaryCheck dictionary;
    std::optional<RecordScan> records;
    std::optional<IndexVerdict> table_index;
    try {
      const InHand in_hand(list_, i);
      // Two entries under one name: whichever is opened, the other is not.
      if (IsIndistinct(i)) throw Error(kIndistinctNameError);
      const TableCheck check = CheckHeader(path);
      list_.SetMeasured(i, check);
      ok = check.Consistent();
      const bool leftover = !check.Trusted() && IsPackLeftover(i, path);
      if (dictionary_ && !leftover) {
        dictionary = CheckStructure(path, dictionary_->Find(list_.Name(i)), check);
        // What the dictionary says of the table is logged too, never only
        // in the entry's tip: a structure that differs, a destroyed header.
        const std::string finding = DictionaryFindingText(dictionary);
        if (!finding.empty() && log_entry_findings_) state_.LogLine(path + ": " + finding);
      }
      if (leftover) {
        // No table: nothing to repair, nothing to mark.
        list_.SetPackLeftover(i);
        if (log_entry_findings_) state_.LogLine(path + ": " + kPackLeftoverText);
        ok = true;
      } else if (check.Problem == HeaderProblem::kTableTooLarge) {
        // Past the limit of the format: neither a repair nor a pack can
        // help it, so it takes no mark, and the summary says so.
        findings_.too_large = true;
        ok = true;
      } else {
        // The index of a consistent table is compared with it in the pass
        // that counts its deleted records; an inconsistent one loses its
        // index to the repair anyway.
        const std::unique_ptr<IndexMatch> index =
            ok ? OpenIndexMatch(path, deep_ ? IndexDepth::kKeys : IndexDepth::kStructure) : nullptr;
        if (deep_ && check.Trusted()) {
          // One pass reads the records for both: the deleted count of a
          // consistent table, and the damage of any trusted one.
          records = ScanDeep(path, index.get());
          if (ok) deleted = records->Deleted;
        } else if (ok) {
          deleted = CountDeletedRecords(state_, path, index.get());
        }
        if (index) {
          table_index = IndexVerdictOf(*index, path);
        } else if (ok) {
          table_index = IndexVerdict{};  // none to compare: kAbsent
        }
      }
      findings_.near_limit |= NearSizeLimit(check);
    } catch (const Error& error) {
      // Not checked: the entry says why, and takes no mark (ok, nothing
      // deleted). The scan goes on.
      list_.SetCheckError(i, error.what());
      if (log_entry_findings_) state_.LogLine(path + ": " + UncheckedText(error.what()));
      ++unchecked_;
      ok = true;
      deleted = 0;
    }
    if (!ok) findings_.header_fault = true;
    if (deleted > kFragmentationThreshold) findings_.fragmentation = true;
    MarkState mark = MarkState::kUnmarked;
    if (deleted > kFragmentationThreshold) mark = MarkState::kGrayed;
    // Damaged records are marked for the user's eye: no run mends them, and
    // a run leaves the table marked, saying so (kRecordsDamagedReason).
    if (!ok || (records && records->Damaged())) mark = MarkState::kMarked;
    // So is a damaged or stale index: a repair deletes it.
    const bool index_to_remove = table_index && table_index->Faulty();
    if (index_to_remove) mark = MarkState::kMarked;
    list_.SetMarkState(i, mark);
    list_.SetDeletedCount(i, deleted);
    if (list_.Entry(i).CheckError.empty() && !list_.Entry(i).PackLeftover) {
      list_.SetFindings(i, dictionary, records, table_index);
      findings_.mismatch |= dictionary.Verdict == DictionaryVerdict::kMismatch;
      findings_.damage |= records && records->Damaged();
      findings_.faulty_index |= index_to_remove;
      if (table_index) findings_.keys_not_recomputed += table_index->KeysNotRecomputed;
    }
    if (WindowPort* windows = port_.windows()) windows->TableMeasured(i);
    port_.DispatchPendingEvents();
    if (state_.StopRequested) break;
  }

  findings_.unchecked = unchecked_;
  findings_.dictionary_unreadable = dictionary_unreadable_;
  summary_ = SummaryText(findings_, ButtonAdvice());
  if (findings_.Any()) port_.ShowScanSummary(findings_);
}

void Workflow::MarkAll() {
  if (!busy_) list_.MarkAll();
}

void Workflow::UnmarkAll() {
  if (!busy_) list_.UnmarkAll();
}

void Workflow::RequestStop() {
  if (busy_ && !state_.StopRequested) {
    state_.LogLine(kEndsAfterTableLine);
    if (WindowPort* windows = port_.windows()) windows->WorkEndsAfterTable();
  }
  state_.StopRequested = true;
}

void Workflow::RepairRun() { Run(RunKind::kRepair); }

void Workflow::PackRun() { Run(RunKind::kPack); }

void Workflow::Run(RunKind kind) {
  if (busy_) return;
  BusyScope scope(busy_);
  BusyScope running(running_);
  report_ = RunReport{};
  WorkInProgress work(port_);
  if (kind == RunKind::kPack) state_.ReindexNeeded = false;
  state_.StopRequested = false;
  bool pack_blocked = false;
  // Read afresh: a repair, and the repair a pack makes first, rebuild a
  // destroyed header from it. Its warnings
  // were logged by the scan; one that cannot be read now is as good as none.
  run_dictionary_.reset();
  try {
    run_dictionary_ = ReadDataDictionary(state_.BaseDirectory);
  } catch (const Error&) {
  }

  const int count = list_.Count();
  for (int i = 0; i < count && i < list_.Count(); ++i) {
    if (list_.GetMarkState(i) == MarkState::kUnmarked) continue;
    const std::string path = FullPath(i);
    if (IsConsumedLeftover(i, path)) {
      // A pack earlier in this run took the leftover copy for its own.
      list_.SetMarkState(i, MarkState::kUnmarked);
      continue;
    }
    const int place = report_.processed + 1;
    port_.FileStarted({kind == RunKind::kRepair ? TableWork::kRepair : TableWork::kPack, i, count,
                       place, report_.processed + MarkedFrom(i), path});
    ++report_.processed;
    std::string left_reason;
    const TableResult result = RunOne(kind, i, path, pack_blocked, left_reason);
    if (result == TableResult::kRunEnds) break;
    const bool damaged = list_.Entry(i).Records && list_.Entry(i).Records->Damaged();
    if (result == TableResult::kDone) Remeasure(kind, i, path);
    if (result == TableResult::kDone && damaged) left_reason = kRecordsDamagedReason;
    if (result == TableResult::kDone && kind == RunKind::kRepair &&
        list_.DeletedCount(i) > kFragmentationThreshold) {
      // A repair removes no record: the table is as fragmented as before.
      left_reason = kStillFragmentedReason;
    }
    // A table the run left as it was keeps its mark, and its tip says why.
    list_.SetLeftReason(i, left_reason);
    if (left_reason.empty()) list_.SetMarkState(i, MarkState::kUnmarked);
    if (WindowPort* windows = port_.windows()) windows->TableMeasured(i);
    port_.DispatchPendingEvents();
    if (state_.StopRequested) {
      report_.stopped = true;
      // Stopped after the table in hand: the log names every table the run
      // did not reach, and each keeps its mark for the next run.
      report_.left_by_stop = ListLeft(i + 1);
      break;
    }
  }

  work.TablesDone();
  state_.LogLine(kind == RunKind::kRepair ? kRepairDoneLine : kPackDoneLine);
  work.Ended();
  report_.completed = true;
  if (state_.ReindexNeeded) port_.ShowMessage(kReindexReminder);
}

Workflow::TableResult Workflow::RunOne(RunKind kind, int i, const std::string& path,
                                       bool& pack_blocked, std::string& left_reason) {
  const InHand in_hand(list_, i);
  const ChangeConsent consent = [this] { return ConsentToChange(); };
  try {
    const DictionaryTable* entry = run_dictionary_ ? run_dictionary_->Find(list_.Name(i)) : nullptr;
    const bool faulty_index = list_.Entry(i).Index && list_.Entry(i).Index->Faulty();
    if (kind == RunKind::kRepair && RecordsDamagedUnderASoundHeader(i, path)) {
      // Nothing a repair does mends records: the line says so, not "Здоров".
      state_.LogLine(path + kRecordsNotMendedLine + DamagedRecordsText(*list_.Entry(i).Records));
      if (!faulty_index) return TableResult::kDone;
    }
    if (kind == RunKind::kRepair) {
      // A sound header over an index the scan found damaged or stale: the
      // index alone goes. Any other repair deletes the index anyway.
      const bool index_alone = faulty_index && CheckHeader(path).Consistent();
      const RepairResult repair = index_alone ? RemoveIndexOf(state_, path, consent)
                                              : RepairFile(state_, path, entry, consent);
      switch (repair.outcome) {
        case RepairOutcome::kRepaired:
          ++report_.changed;
          break;
        case RepairOutcome::kDeclined:
          EndDeclined(i);
          return TableResult::kRunEnds;
        case RepairOutcome::kRefused:
          ++report_.refused;
          left_reason = repair.refusal;
          return TableResult::kLeftAsIs;
        case RepairOutcome::kHealthy:
          break;
      }
    } else {
      const PackResult pack = PackFile(state_, path, entry, consent);
      switch (pack.outcome) {
        case PackOutcome::kPacked:
          ++report_.changed;
          break;
        case PackOutcome::kSkipped:
          EndDeclined(i);
          return TableResult::kRunEnds;
        case PackOutcome::kRefused:
          ++report_.refused;
          left_reason = pack.refusal;
          return TableResult::kLeftAsIs;
        case PackOutcome::kNothingToRemove:
          break;
      }
    }
  } catch (const ConfirmationFailed&) {
    throw;  // the backup the question made failed: the run ends here
  } catch (const PackCopyBlocked& blocked_copy) {
    // No table of this directory can be packed: said once, and the run goes
    // on with what it can still do (the repairs a pack makes first).
    // Something stands under the copy's name, or the folder takes no new
    // file at all.
    const bool occupied = blocked_copy.occupied();
    const std::string blocked = occupied ? std::string(kPackTemporaryName) + kPackBlockedLine
                                         : std::string(kPackFolderNotWritableLine);
    if (!pack_blocked) state_.LogLine(state_.BaseDirectory + blocked);
    pack_blocked = true;
    ++report_.refused;
    left_reason = occupied ? blocked : blocked.substr(2);
    return TableResult::kLeftAsIs;
  } catch (const Error& error) {
    state_.LogLine(error.what());
    ++report_.failed;
    left_reason = error.what();
    return TableResult::kLeftAsIs;
  }
  return TableResult::kDone;
}

bool Workflow::RecordsDamagedUnderASoundHeader(int i, const std::string& path) const {
  const FileEntry& entry = list_.Entry(i);
  if (!entry.Records || !entry.Records->Damaged()) return false;
  return CheckHeader(path).Consistent();
}

void Workflow::Remeasure(RunKind kind, int i, const std::string& path) {
  // A pack leaves no deleted record; a repair removes none, so the scan's
  // count stands where it counted them. Where it could not (the header
  // disagreed with the file), the repaired table's records are counted now.
  const bool counted = list_.Entry(i).DeletedCounted();
  if (kind == RunKind::kPack) list_.SetDeletedCount(i, 0);
  try {
    const TableCheck check = CheckHeader(path);
    if (kind == RunKind::kRepair && !counted && check.Consistent()) {
      list_.SetDeletedCount(i, CountDeletedRecords(state_, path));
    }
    list_.SetMeasured(i, check);
  } catch (const Error&) {
    // Gone again at once: the next scan will say so.
  }
}

bool Workflow::ConsentToChange() {
  if (!backup_question_pending_) return true;
  if (state_.AskConfirmation() != ConfirmAnswer::kContinue) return false;
  backup_question_pending_ = false;
  return true;
}

int Workflow::ListLeft(int from, int declined) {
  int left = 0;
  for (int j = from; j < list_.Count(); ++j) {
    if (j != declined && list_.GetMarkState(j) == MarkState::kUnmarked) continue;
    // The leftover copy that a pack of this run took is gone: nothing left.
    if (IsConsumedLeftover(j, FullPath(j))) continue;
    state_.LogLine(FullPath(j) + kLeftAsItWasLine);
    list_.SetLeftReason(j, kLeftAsItWasReason);
    ++left;
  }
  return left;
}

void Workflow::EndDeclined(int i) {
  report_.declined_ended = true;
  report_.declined = ListLeft(i, i);
}

}  // namespace talvik
