#pragma once

// The directory check workflow: the check run, the check-and-mark scan and
// the batch repair and pack runs over the file list. One table that cannot be
// opened or read never stops a scan or a run: the scan keeps its error in
// the entry, a run logs it as the table's line, and both go on; the counts
// say how many. A directory that cannot be listed ends the command as
// talvik::Error, after the busy cursor and the tray animation were taken
// down.
//
// Scans and runs dispatch pending events between tables. A command started
// from inside that dispatch (another check run, scan or run, mark all, unmark
// all) is ignored, so no loop ever works on a list that changed under it.

#include <optional>
#include <string>
#include <vector>

#include "engine/data_dictionary.h"
#include "engine/working_state.h"
#include "workflow/file_list.h"
#include "workflow/scan_findings.h"
#include "workflow/workflow_port.h"

namespace talvik {

// What the last repair or pack run did, for callers that report on it.
struct RunReport {
  int processed = 0;  // entries whose table the run took
  int changed = 0;    // tables repaired or packed
  int declined = 0;   // left alone because the backup question was declined
  int refused = 0;    // left alone: an untrusted header, a link, another
                      // program, or a copy of packing that cannot be made
  int failed = 0;     // an error stopped the work on the table (logged)
  // The backup question was declined: the run ended there, and the log
  // lists every table it left as it was (their entries keep their marks).
  bool declined_ended = false;
  // The user asked the run to end after the table in hand: the log lists
  // every marked table it did not reach (they keep their marks).
  bool stopped = false;
  int left_by_stop = 0;
  bool completed = false;  // reached its closing line
};

class Workflow {
 public:
  Workflow(FileList& list, WorkflowPort& port, WorkingState& state)
      : list_(list), port_(port), state_(state) {}
  Workflow(const Workflow&) = delete;
  Workflow& operator=(const Workflow&) = delete;

  // The main window's "Проверить базу данных": list and scan `directory`,
  // arm the backup question, show the file list.
  void CheckRun(const std::string& directory);
  // Empty the list, make `directory` the base directory, list its *.DBF
  // entries (any case, subdirectories included), then ScanAndMark.
  void ListDbfFiles(const std::string& directory);
  void ScanAndMark();
  void MarkAll();
  void UnmarkAll();
  // Whether scans read every record of every table as well (the deep check:
  // damage inside the records is logged and kept in each entry). Off until
  // set; it holds for every scan from then on.
  void SetDeepCheck(bool deep) { deep_ = deep; }
  bool DeepCheck() const { return deep_; }
  // Whether a scan logs what would otherwise be only in an entry (its tip):
  // "PATH: не проверена: REASON" (UncheckedText) for a table it could not
  // check, and what the data dictionary says of a table
  // (DictionaryFindingText). On until set; a front end that names both on
  // each table's line of its own report turns it off, so none is said twice.
  void SetLogEntryFindings(bool log) { log_entry_findings_ = log; }
  // Whether the backup question is still to be asked before a run's first
  // change to a table: armed by each check run, and not asked again once
  // answered "continue". A caller that needs no question turns it off.
  bool BackupQuestionPending() const { return backup_question_pending_; }
  void SetBackupQuestionPending(bool pending) { backup_question_pending_ = pending; }
  void RepairRun();
  void PackRun();
  // "Закончить работу", or closing the main window: a scan or run in
  // progress ends after the table in hand, which the log and the windows
  // say once. Outside one it only sets StopRequested, which the next scan or
  // run clears as it starts.
  void RequestStop();

  // The full path of an entry: BaseDirectory followed by its name.
  std::string FullPath(int index) const;
  // True while a scan or a run is in progress.
  bool Busy() const { return busy_; }
  // True while a repair or pack run is in progress: the marks it goes by
  // are not the user's to change meanwhile.
  bool Running() const { return running_; }
  // What the last scan found across the base, and the summary the desktop
  // program shows of it; empty when it found nothing.
  const ScanFindings& LastFindings() const { return findings_; }
  const std::string& LastSummary() const { return summary_; }
  const RunReport& LastRun() const { return report_; }
  // Tables the last scan could not check (each entry says why).
  int LastUnchecked() const { return unchecked_; }
  // Whether the base directory had a data dictionary at the last scan, and
  // what was wrong with its lines (also logged, after its path).
  bool LastHadDictionary() const { return dictionary_.has_value(); }
  const std::vector<std::string>& LastDictionaryWarnings() const { return dictionary_warnings_; }
  // Whether the last scan found a data dictionary it could not read, so that
  // no table's structure was compared.
  bool LastDictionaryUnreadable() const { return dictionary_unreadable_; }

  static constexpr const char* kRepairDoneLine = "Обработка завершена.";
  static constexpr const char* kPackDoneLine = "Упаковка завершена.";
  static constexpr const char* kReindexReminder = "Переиндексируйте базу данных.";
  // Logged when the user asks a scan or run in progress to end.
  static constexpr const char* kEndsAfterTableLine =
      "Работа будет закончена после текущей таблицы.";
  // After a table's path: the run ended at the declined question and left it.
  static constexpr const char* kLeftAsItWasLine = ": Таблица оставлена без изменений";
  // Why a run left a table as it was, for its entry's tip: the reason of
  // the line it logged for the table, or one of these.
  static constexpr const char* kLeftAsItWasReason = kLeftAsItWasLine + 2;
  // After a table's path: a repair run found its header sound, and what it
  // cannot mend, then DamagedRecordsText.
  static constexpr const char* kRecordsNotMendedLine =
      ": заголовок в порядке, поврежденные записи не исправляются: ";
  static constexpr const char* kRecordsDamagedReason =
      "Поврежденные записи не исправляются: восстановите их из копии базы";
  static constexpr const char* kStillFragmentedReason =
      "Исправление не удаляет записей: нажмите кнопку \"Упаковать файлы\"";
  // After the path of the copy of packing that cannot be made: said once.
  static constexpr const char* kPackBlockedLine =
      ": файл с этим именем мешает упаковке, таблицы этой папки не упакованы. Если это нужная "
      "таблица, переименуйте его в свободное имя *.DBF, иначе уберите его из папки, затем "
      "упакуйте снова";
  // The same when nothing stands under that name: the folder takes no new
  // file (the line follows the folder's path).
  static constexpr const char* kPackFolderNotWritableLine =
      ": в папку нельзя записать копию для упаковки ($$$$$$$$.DBF), таблицы этой папки не "
      "упакованы; нужно право записи в папку";
  // After the path of a table a killed pack left aside, before its name.
  static constexpr const char* kLeftAsideLine =
      ": таблица, отложенная прерванной упаковкой; верните ей имя ";
  // Why the scan checks neither of two tables that list under one name.
  static constexpr const char* kIndistinctNameError =
      "в папке две таблицы под этим именем (в их именах есть знаки, которых нет в Windows): "
      "переименуйте их";
  // More deleted records than this make a sound table Grayed.
  static constexpr int kFragmentationThreshold = 10;

 private:
  // The leftover copy of packing, listed by the check, that a pack of this
  // run has since put in its table's place: nothing is left to work on.
  bool IsConsumedLeftover(int index, const std::string& path) const;
  // Logs each table that a pack killed between its two renames (Windows)
  // left under PackAsideName, its own name free: `names` lists the base.
  void NameTablesLeftAside(const std::vector<std::string>& names);
  // The copy that an interrupted pack left, listed as a table.
  bool IsPackLeftover(int index, const std::string& path) const;
  // Another entry of the list has the same name (the system lists two
  // files under one): neither can be told from the other.
  bool IsIndistinct(int index) const;
  // Entries from `index` on that are not Unmarked.
  int MarkedFrom(int index) const;
  enum class RunKind { kRepair, kPack };
  void ListAndScan(const std::string& directory);
  void Scan();
  // Reads the base directory's data dictionary afresh and logs its warnings.
  void LoadDictionary();
  // The deep scan of the entry `i`'s records, its damage logged.
  RecordScan ScanDeep(const std::string& path, IndexMatch* index);
  // The verdict on the table's index, fed by the scan's pass over its
  // records; its keys too for a deep check.
  IndexVerdict IndexVerdictOf(IndexMatch& index, const std::string& path);
  void Run(RunKind kind);
  enum class TableResult { kDone, kLeftAsIs, kRunEnds };
  // Runs the repair or pack of the entry `i`; for a table it left as it
  // was, says why in `left_reason`.
  TableResult RunOne(RunKind kind, int i, const std::string& path, bool& pack_blocked,
                     std::string& left_reason);
  // The last scan found damaged records in the entry `i`'s table, and its
  // header agrees with its length: a repair has nothing it can do there.
  bool RecordsDamagedUnderASoundHeader(int i, const std::string& path) const;
  // The entry `i` after the run did its work on the table: its header and
  // length measured again, and no deleted record left by a pack.
  void Remeasure(RunKind kind, int i, const std::string& path);
  // The engine's consent to change a table: the backup question while it
  // is pending.
  bool ConsentToChange();
  // Logs every marked entry from `from` on as left as it was, and the entry
  // `declined` whatever its mark; returns how many.
  int ListLeft(int from, int declined = -1);
  // The run ends at the declined question of entry `i`: logs it and every
  // marked entry after it as left as it was.
  void EndDeclined(int i);

  FileList& list_;
  WorkflowPort& port_;
  WorkingState& state_;
  bool busy_ = false;
  bool running_ = false;
  ScanFindings findings_;
  std::string summary_;
  int unchecked_ = 0;
  RunReport report_;
  bool deep_ = false;
  bool log_entry_findings_ = true;
  bool backup_question_pending_ = true;
  std::optional<DataDictionary> dictionary_;
  // The dictionary of the repair or pack run in progress.
  std::optional<DataDictionary> run_dictionary_;
  std::vector<std::string> dictionary_warnings_;
  bool dictionary_unreadable_ = false;
};

}  // namespace talvik
