// header FILE: the fields of the header window for one table.

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/header_problem.h"
#include "cli/text.h"
#include "engine/dbf.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "text/escaping.h"
#include "text/utf8_text.h"
#include "workflow/header_text.h"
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

  const std::array<std::string, kHeaderRows> values = HeaderTexts(state, DeletedCountText(deleted));
  // The labels on one line, each followed by ":" and padded to the longest.
  std::array<std::string, kHeaderRows> labels;
  size_t width = 0;
  for (size_t row = 0; row < labels.size(); ++row) {
    labels[row] = WithLineBreaks(kHeaderLabels[row], " ") + ":";
    width = std::max(width, CharacterCount(labels[row]));
  }

  console.Out(EscapeControlCharacters(path));
  for (size_t row = 0; row < labels.size(); ++row) {
    console.Out(PadRight(labels[row], width) + " " + values[row]);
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
