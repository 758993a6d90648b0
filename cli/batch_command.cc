// repair [--yes] [--backup[=COPY]] DIR [TABLE...] and
// pack [--yes] [--backup[=COPY]] DIR [TABLE...]

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/confirmation.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/platform.h"
#include "cli/scan_summary.h"
#include "cli/session.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "text/escaping.h"

namespace talvik::cli {
namespace {

// Does the listed `name` answer to `wanted`? Case does not matter, and the
// ".DBF" of the name may be left out.
bool NameAnswers(const std::string& name, const std::string& wanted) {
  return NamesEqualIgnoringCase(name, wanted) || NamesEqualIgnoringCase(name, wanted + ".DBF");
}

// Whether the pack run will pack a table that the scan found sound: one it
// takes (marked) with deleted records. A faulty table has none counted.
bool PacksASoundTable(const FileList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetMarkState(i) != MarkState::kUnmarked && list.DeletedCount(i) > 0) return true;
  }
  return false;
}

}  // namespace

int BatchCommand(const Arguments& arguments, Console& console, WorkingState& state) {
  if (const std::string problem = DirectoryProblem(arguments.target); !problem.empty()) {
    console.Err(problem);
    return kExitError;
  }
  Session session(console, state, arguments.target);
  Confirmation confirmation(arguments.yes, console, state);
  if (arguments.backup) confirmation.BackupFirst(arguments.backup_target);
  Workflow& workflow = session.workflow;
  FileList& list = session.list;

  workflow.CheckRun(arguments.target);
  if (InterruptSignal() != 0) return ReportInterrupted(console);
  // The tables the check could not read are left out of the run: each is
  // named with the reason, as check names it.
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Entry(i).CheckError.empty()) console.Err(UncheckedLine(list.Entry(i)));
  }

  if (!arguments.tables.empty()) {
    std::vector<int> chosen;
    for (const std::string& wanted : arguments.tables) {
      bool found = false;
      for (int i = 0; i < list.Count(); ++i) {
        if (!NameAnswers(list.Name(i), wanted)) continue;
        chosen.push_back(i);
        found = true;
      }
      if (!found) {
        console.Err("talvik-cli: " + EscapeControlCharacters(wanted) +
                    ": такой таблицы нет в каталоге " +
                    EscapeControlCharacters(state.BaseDirectory));
        return kExitError;
      }
    }
    workflow.UnmarkAll();
    for (int i : chosen) list.SetMarkState(i, MarkState::kMarked);
  }

  if (arguments.backup && arguments.command == Command::kPack && PacksASoundTable(list)) {
    // The copy comes before the first change, and packing a sound table
    // changes it without a question: here that is before the run.
    confirmation.MakeBackup();
    if (InterruptSignal() != 0) return ReportInterrupted(console);
  }

  if (arguments.command == Command::kRepair) {
    workflow.RepairRun();
  } else {
    workflow.PackRun();
  }
  if (InterruptSignal() != 0) return ReportInterrupted(console);
  const RunReport& run = workflow.LastRun();
  if (run.declined > 0) {
    // The log listed each table left; the note says why the run ended.
    std::string note = "talvik-cli: изменение не подтверждено, оставлено без изменений таблиц: " +
                       std::to_string(run.declined);
    if (!arguments.yes && !StdinIsTerminal()) note += " (без терминала нужен --yes)";
    console.Err(note);
  }
  if (run.failed > 0) {
    console.Err("talvik-cli: не удалось обработать таблиц: " + std::to_string(run.failed) +
                " (причины в строках выше)");
  }
  // A table the check could not read was said in the summary and left out.
  if (run.failed > 0 || workflow.LastUnchecked() > 0) return kExitError;
  return run.declined > 0 || run.refused > 0 ? kExitLeftToDo : kExitDone;
}

int ReportInterrupted(Console& console) {
  console.Err("Прервано.");
  return kExitSignalBase + InterruptSignal();
}

}  // namespace talvik::cli
