#pragma once

// The file list of the base directory: one entry per listed table with its
// mark and the deleted-record count of the last scan, always sorted by name
// without regard to case, and the list's selection. Windows follow it
// through FileListObserver; it knows nothing of them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/cdx_check.h"
#include "engine/dbf_header.h"
#include "engine/record_scan.h"
#include "engine/structure_check.h"

namespace talvik {

enum class MarkState { kUnmarked, kMarked, kGrayed };

struct FileEntry {
  std::string Name;
  MarkState Mark = MarkState::kUnmarked;
  int32_t DeletedCount = 0;
  // What the last scan measured of the table; nothing until it got to it.
  std::optional<TableCheck> Measured;
  // Why the last scan could not check the table ("Cannot open file ...");
  // empty when it could, or has not come to it.
  std::string CheckError;
  // Why the last repair or pack run left the table as it was; empty when it
  // did its work there or has not come to it. A scan clears it.
  std::string LeftReason;
  // The table's structure against the base's data dictionary (kAbsent when
  // the base has none, or it has no entry for the table).
  DictionaryCheck Dictionary;
  // What the last deep scan found in the records; nothing when the scan was
  // not deep, or did not scan them (a header that cannot be trusted).
  std::optional<RecordScan> Records;
  // The table's index (.CDX) against the table (kAbsent: it has none);
  // nothing when the scan did not compare them (a header that disagrees
  // with the file, which a repair mends, deleting the index anyway).
  std::optional<IndexVerdict> Index;
  // The remarks on all of that, one line each (FindingLines), for the tip.
  std::vector<std::string> Findings;
  // No table but the copy an interrupted pack left (kPackLeftoverText).
  bool PackLeftover = false;

  // Whether DeletedCount is a count: the records are counted only when the
  // header agrees with the file, by the scan or by the run that made it so.
  bool DeletedCounted() const { return CheckError.empty() && Measured && Measured->Consistent(); }
};

// What the scan says of the copy an interrupted pack left.
inline constexpr const char* kPackLeftoverText =
    "копия прерванной упаковки, удалите ее или упакуйте снова";

class FileListObserver {
 public:
  virtual ~FileListObserver() = default;
  // The list was emptied; the selection is -1 from now on.
  virtual void ListCleared() {}
  virtual void EntryInserted(int /*index*/) {}
  // The mark, the deleted count or the measurement of an entry changed.
  virtual void EntryChanged(int /*index*/) {}
  virtual void SelectionChanged(int /*index*/) {}
};

class FileList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  const FileEntry& Entry(int index) const { return entries_.at(static_cast<size_t>(index)); }
  const std::string& Name(int index) const { return Entry(index).Name; }
  MarkState GetMarkState(int index) const { return Entry(index).Mark; }
  int32_t DeletedCount(int index) const { return Entry(index).DeletedCount; }

  void SetMarkState(int index, MarkState mark);
  void SetDeletedCount(int index, int32_t count);
  void SetMeasured(int index, const TableCheck& measured);
  // The scan could not check the entry's table: why, and nothing measured.
  void SetCheckError(int index, const std::string& error);
  // What the scan found beyond the header; Findings made from it.
  void SetFindings(int index, const DictionaryCheck& dictionary,
                   const std::optional<RecordScan>& records,
                   const std::optional<IndexVerdict>& table_index = std::nullopt);
  // The entry is the copy an interrupted pack left, not a table: its one
  // finding says so.
  void SetPackLeftover(int index);
  // A run left the entry's table as it was: why (empty: it did not).
  void SetLeftReason(int index, const std::string& reason);

  // Adds an Unmarked entry with count 0 at its sorted place; returns its index.
  int AddFileName(const std::string& name);
  void Clear();

  // The user's click or space bar: Unmarked -> Marked, Marked -> Unmarked,
  // Grayed -> Marked. Only a scan ever makes an entry Grayed.
  void ToggleMark(int index);
  void MarkAll();
  void UnmarkAll();

  // -1 when no entry is selected.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);

  // The entry whose table a scan or run holds open right now (the windows
  // may run meanwhile, and nothing else can open that table); -1 when none.
  int InHandIndex() const { return in_hand_; }
  void SetInHand(int index) { in_hand_ = index; }

  void AddObserver(FileListObserver* observer);
  void RemoveObserver(FileListObserver* observer);

 private:
  template <typename Event>
  void Notify(Event event) const {
    for (FileListObserver* o : observers_) event(*o);
  }

  std::vector<FileEntry> entries_;
  int selected_ = -1;
  int in_hand_ = -1;
  std::vector<FileListObserver*> observers_;
};

}  // namespace talvik
