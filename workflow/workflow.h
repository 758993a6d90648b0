#pragma once

// The directory check workflow: the check run, the check-and-mark scan and
// the batch repair and pack runs over the file list. Engine failures (a table
// that cannot be opened) end the command and leave it as talvik::Error, after
// the busy cursor and the tray animation were taken down.
//
// Scans and runs dispatch pending events between tables. A command started
// from inside that dispatch (another check run, scan or run, mark all, unmark
// all) is ignored, so no loop ever works on a list that changed under it.

#include <string>

#include "engine/working_state.h"
#include "workflow/file_list.h"
#include "workflow/workflow_port.h"

namespace talvik {

// What the last repair or pack run did, for callers that report on it.
struct RunReport {
  int processed = 0;  // entries whose table the run took
  int changed = 0;    // tables repaired or packed
  int declined = 0;   // left alone because the backup question was declined
  int refused = 0;    // left alone because the header cannot be trusted
  bool stopped = false;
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
  void RepairRun();
  void PackRun();

  // The full path of an entry: BaseDirectory followed by its name.
  std::string FullPath(int index) const;
  // True while a scan or a run is in progress.
  bool Busy() const { return busy_; }
  // The summary text of the last scan; empty when it found nothing.
  const std::string& LastSummary() const { return summary_; }
  const RunReport& LastRun() const { return report_; }

  static constexpr const char* kHeaderFaultSummary =
      "Обнаружены файлы с нарушениями\rв структуре заголовка!\rНажмите кнопку \"Исправить "
      "файлы\"\r";
  static constexpr const char* kFragmentationSummary =
      "Обнаружены файлы с фрагментацией\rНажмите кнопку \"Упаковать файлы\"";
  static constexpr const char* kRepairDoneLine = "Обработка завершена.";
  static constexpr const char* kPackDoneLine = "Упаковка завершена.";
  static constexpr const char* kReindexReminder = "Переиндексируйте базу данных.";
  // More deleted records than this make a sound table Grayed.
  static constexpr int kFragmentationThreshold = 10;

 private:
  // The leftover copy of packing, listed by the check, that a pack of this
  // run has since put in its table's place: nothing is left to work on.
  bool IsConsumedLeftover(int index, const std::string& path) const;
  // Entries from `index` on that are not Unmarked.
  int MarkedFrom(int index) const;
  enum class RunKind { kRepair, kPack };
  void ListAndScan(const std::string& directory);
  void Scan();
  void Run(RunKind kind);

  FileList& list_;
  WorkflowPort& port_;
  WorkingState& state_;
  bool busy_ = false;
  std::string summary_;
  RunReport report_;
};

}  // namespace talvik
