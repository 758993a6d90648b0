/*
 * Keeps the table entries sorted by name and tells the observers of each change after it has been
 * made, so they can read the new state back by index. A check result is built up in steps:
 * SetMeasured or SetCheckError first wipes what the previous check left, then SetFindings or
 * SetPackLeftover adds to it. Called the other way round, the findings would be lost.
 */
#include "workflow/file_list.h"

#include <algorithm>

#include "engine/names.h"
#include "workflow/findings_text.h"

namespace talvik {

void FileList::SetMarkState(int index, MarkState mark) {
  // at() throws for an index outside the list; a negative one becomes a huge size_t and throws
  // too.
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  if (entry.Mark == mark) return;
  entry.Mark = mark;
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetDeletedCount(int index, int32_t count) {
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  if (entry.DeletedCount == count) return;
  entry.DeletedCount = count;
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetMeasured(int index, const TableCheck& measured) {
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  // Everything derived from an earlier check goes, since it may not fit the new measurement. The
  // mark and the deleted count stay as they are.
  entry.Measured = measured;
  entry.CheckError.clear();
  entry.LeftReason.clear();
  entry.Dictionary = {};
  entry.Records.reset();
  entry.Index.reset();
  entry.Findings.clear();
  entry.PackLeftover = false;
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetPackLeftover(int index) {
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  entry.PackLeftover = true;
  entry.Findings = {kPackLeftoverText};
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetCheckError(int index, const std::string& error) {
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  // Without a measurement DeletedCounted() is false, so the old DeletedCount may stay in the entry
  // without passing for a count.
  entry.Measured.reset();
  entry.CheckError = error;
  entry.LeftReason.clear();
  entry.Dictionary = {};
  entry.Records.reset();
  entry.Index.reset();
  entry.Findings.clear();
  entry.PackLeftover = false;
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetFindings(int index, const DictionaryCheck& dictionary,
                           const std::optional<RecordScan>& records,
                           const std::optional<IndexVerdict>& table_index) {
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  entry.Dictionary = dictionary;
  entry.Records = records;
  entry.Index = table_index;
  // FindingLines also reads Measured and DeletedCount from the entry, so both must be set before
  // this call; the lines are not made again when the count changes later.
  entry.Findings = FindingLines(entry);
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetLeftReason(int index, const std::string& reason) {
  FileEntry& entry = entries_.at(static_cast<size_t>(index));
  if (entry.LeftReason == reason) return;
  entry.LeftReason = reason;
  Notify([index](FileListObserver& o) { o.EntryChanged(index); });
}

int FileList::AddFileName(const std::string& name) {
  // Names that differ in case alone (possible on this platform's file
  // systems) go by their bytes, so the order never depends on the order in
  // which the directory was enumerated; an equal name goes after its twin.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), name,
                             [](const std::string& n, const FileEntry& e) {
                               const int order = CompareNamesIgnoringCase(n, e.Name);
                               return order != 0 ? order < 0 : n < e.Name;
                             });
  // Taken before the insertion, which invalidates `at`.
  const int index = static_cast<int>(at - entries_.begin());
  FileEntry entry;
  entry.Name = name;
  entries_.insert(at, std::move(entry));
  // Keeps the selection on the same entry: with entry 2 selected, an insertion at 1 makes it 3. No
  // selection (-1) is below every index and stays. Observers get only EntryInserted for this, no
  // SelectionChanged.
  if (selected_ >= index) ++selected_;
  Notify([index](FileListObserver& o) { o.EntryInserted(index); });
  return index;
}

void FileList::Clear() {
  entries_.clear();
  // Reset before the event, so that an observer asking for the selection in ListCleared already
  // gets -1.
  selected_ = -1;
  in_hand_ = -1;
  Notify([](FileListObserver& o) { o.ListCleared(); });
}

void FileList::ToggleMark(int index) {
  SetMarkState(
      index, GetMarkState(index) == MarkState::kMarked ? MarkState::kUnmarked : MarkState::kMarked);
}

void FileList::MarkAll() {
  // Entries already marked send no event, as SetMarkState returns early for them.
  for (int i = 0; i < Count(); ++i) SetMarkState(i, MarkState::kMarked);
}

void FileList::UnmarkAll() {
  for (int i = 0; i < Count(); ++i) SetMarkState(i, MarkState::kUnmarked);
}

void FileList::SetSelectedIndex(int index) {
  // An index out of range counts as "none", and is turned into -1 before the comparison, so it
  // sends no event when nothing was selected.
  if (index < -1 || index >= Count()) index = -1;
  if (index == selected_) return;
  selected_ = index;
  Notify([index](FileListObserver& o) { o.SelectionChanged(index); });
}

// The list does not own its observers. One added twice gets each event twice, and a single
// RemoveObserver takes out both.
void FileList::AddObserver(FileListObserver* observer) { observers_.push_back(observer); }

void FileList::RemoveObserver(FileListObserver* observer) { std::erase(observers_, observer); }

}  // namespace talvik
