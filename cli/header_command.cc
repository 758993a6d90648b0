// header FILE: the fields of the header window for one table.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/header_problem.h"
#include "cli/text.h"
#include "engine/dbf.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "workflow/workflow.h"

namespace talvik::cli {
namespace {

std::string Number(int64_t value) { return std::to_string(value); }

}  // namespace

int HeaderCommand(const Arguments& arguments, Console& console, WorkingState& working) {
  const std::string& path = arguments.target;
  const TableCheck state = CheckHeader(path);
  const bool consistent = state.Consistent();
  // Records are counted only when the header agrees with the file, as the
  // scan counts them.
  std::optional<int32_t> deleted;
  if (consistent) deleted = CountDeletedRecords(working, path);

  const DbfHeader& header = state.Header;
  const std::vector<std::pair<const char*, std::string>> fields = {
      {"Версия DBF-файла", Number(header.Version)},
      {"Дата последней модификации", Number(header.UpdateDay) + "-" + Number(header.UpdateMonth) +
                                         "-" + Number(header.UpdateYear)},
      {"Размер заголовка", Number(header.HeaderLength)},
      {"Число записей", Number(header.RecordCount)},
      {"Размер записи", Number(header.RecordLength)},
      {"Длина файла", Number(state.FileLength)},
      {"Удаленных записей", deleted ? Number(*deleted) : "не подсчитано"},
  };
  size_t width = 0;
  for (const auto& [label, value] : fields) width = std::max(width, CharacterCount(label) + 1);

  console.Out(EscapeControlCharacters(path));
  for (const auto& [label, value] : fields) {
    console.Out(PadRight(std::string(label) + ":", width) + " " + value);
  }
  if (!state.Trusted()) {
    // Its fields say nothing about how long the file should be.
    console.Out(std::string("Заголовок поврежден: ") + HeaderProblemText(state.Problem));
    console.Out("Длина файла не согласуется с заголовком");
  } else {
    if (state.DescriptorsDisagree) console.Out(std::string("Замечание: ") + kDescriptorRemark);
    console.Out(consistent ? "Длина файла согласуется с заголовком"
                           : "Длина файла не согласуется с заголовком: ожидается " +
                                 Number(state.ExpectedLength));
  }

  // As the scan would mark it: faulty, or fragmented.
  const bool marked = !consistent || *deleted > Workflow::kFragmentationThreshold;
  return marked ? kExitLeftToDo : kExitDone;
}

}  // namespace talvik::cli
