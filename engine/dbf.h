#pragma once

// The DBF maintenance engine: checks, repair and packing of one table.
// Every operation reads its table's header afresh, returns what it measured,
// reports through the working state's LogLine and progress listener, and
// fails with talvik::Error after closing every file it opened.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/dbf_header.h"
#include "engine/error.h"
#include "engine/working_state.h"

namespace talvik {

struct DictionaryTable;

// The table's header and measurements: does its length agree with its header
// (TableCheck::Consistent)? Reads the first 32 bytes and the file's length. A
// header that cannot be trusted (see HeaderProblem) is reported inconsistent;
// it never throws for one. Throws "Cannot open file PATH" when the table
// cannot be opened.
TableCheck CheckHeader(const std::string& path);

class IndexMatch;

// Records whose deletion flag is 0x2A. Reads the header afresh and streams
// the records the file holds, at most RecordCount of them, telling `state`'s
// progress listener how far it got; `index`, when given, is fed the same
// records (the table's index compared in the same pass).
int32_t CountDeletedRecords(const WorkingState& state, const std::string& path,
                            IndexMatch* index = nullptr);

enum class RepairOutcome {
  kHealthy,   // consistent already; ": Здоров" logged, nothing touched
  kRepaired,  // made consistent, index file deleted, ReindexNeeded set
  kDeclined,  // the change was not consented to (ChangeConsent); nothing touched
  kRefused,   // the header cannot be trusted, the table is a link, or another
              // program opened it or could not be kept out (TableLeftAsIs);
              // nothing touched, one line logged
};

// What a repair or a pack did to one table, and, when it left the table as
// it was (kRefused), why: the reason its log line gives after "PATH: ".
template <typename Outcome>
struct TableChange {
  Outcome outcome{};
  std::string refusal;
  bool operator==(Outcome other) const { return outcome == other; }
};
using RepairResult = TableChange<RepairOutcome>;

// Asked before a table is changed: true lets the change go ahead, false
// leaves the table as it is (kDeclined). Whoever runs the engine decides what
// it asks and how often (the workflow asks the backup question once a run).
// An Error it throws ends the operation as ConfirmationFailed. An empty one
// asks the working state's question (WorkingState::AskConfirmation) each time.
using ChangeConsent = std::function<bool()>;

// Makes a table consistent in place: the record count corrected, the end mark
// added or the incomplete tail cut, the index file deleted; every whole
// record stays where it was. A failed step puts the table back as it was.
// A header that cannot be trusted is rebuilt from `entry`, the table's entry
// in the base's data dictionary, when there is one and the file's records
// fit it (header_rebuild.h): one line logged, then the rest as above.
RepairResult RepairFile(WorkingState& state, const std::string& path,
                        const DictionaryTable* entry = nullptr, const ChangeConsent& consent = {});

// After a table's path: its index file was deleted.
inline constexpr const char* kIndexRemovedLine = ": Удаляю индексный файл (.CDX)";

// Deletes the index file of a table whose header is sound but whose index
// does not hold together or disagrees with it (CheckIndex), so that the
// owning application builds it anew: refused for a linked table, after the
// consent as RepairFile asks it, with the table held meanwhile.
// kRepaired once deleted (kIndexRemovedLine logged, ReindexNeeded set);
// kDeclined and kRefused as RepairFile's.
RepairResult RemoveIndexOf(WorkingState& state, const std::string& path,
                           const ChangeConsent& consent = {});

enum class PackOutcome {
  kPacked,           // deleted records removed, the table replaced
  kNothingToRemove,  // no deleted records: the table untouched
  kSkipped,          // the repair it needed was declined: nothing touched
  kRefused,          // as RepairOutcome::kRefused: nothing touched, one
                     // line logged
};
using PackResult = TableChange<PackOutcome>;

// Removes the deleted records of a table through a copy named
// kPackTemporaryName in the table's directory, which replaces the table
// in one atomic step once it is complete and on the disk. An inconsistent
// table is repaired first, as RepairFile would with `entry` and `consent`.
PackResult PackFile(WorkingState& state, const std::string& path,
                    const DictionaryTable* entry = nullptr, const ChangeConsent& consent = {});

inline constexpr const char* kPackTemporaryName = "$$$$$$$$.DBF";

// Whether the file at `path` is what an interrupted pack leaves under
// kPackTemporaryName: empty, or its first 32 bytes (as far as they go) all
// zero, its header not yet written. Such a file is no table; the next pack
// in its directory replaces it.
bool IsInterruptedPackCopy(const std::string& path);

// The copy of packing cannot be created in the table's directory: something
// that is not our leftover stands under its name, or the directory takes no
// new file. "Cannot create file $$$$$$$$.DBF"; nothing was changed, and no
// other table of that directory can be packed either. occupied(): something
// stands under the copy's name; else the directory takes no new file.
class PackCopyBlocked : public Error {
 public:
  PackCopyBlocked(const std::string& message, bool occupied)
      : Error(ErrorKind::kPackCopyBlocked, {}, 0, message), occupied_(occupied) {}
  bool occupied() const noexcept { return occupied_; }

 private:
  bool occupied_;
};

// The lines of the repair and pack refusals, after the table's path.
inline constexpr const char* kUntrustedHeaderLine = ": Заголовок поврежден, исправление невозможно";
inline constexpr const char* kHardLinkedTableLine =
    ": У таблицы несколько имен (жесткие ссылки), таблица не изменена";
inline constexpr const char* kPackSkippedLine = ": Упаковка пропущена, заголовок не исправлен";
// A header rebuilt from the data dictionary, before the saved copy's name.
inline constexpr const char* kRebuiltHeaderLine =
    ": Заголовок восстановлен по словарю базы, прежний сохранен в ";
// Why a header cannot be rebuilt from the data dictionary follows this.
inline constexpr const char* kNoRebuildLine =
    ": Заголовок поврежден, восстановить по словарю базы нельзя: ";

// The table's index file: its path without the last three characters,
// followed by "CDX".
std::string IndexFilePath(const std::string& table_path);

}  // namespace talvik
