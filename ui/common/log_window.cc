/*
 * Appends one line to the results log through the view, revealing hidden windows first.
 */
#include "ui/common/log_window.h"

namespace talvik::ui::common {

void LogLine(LogView& view, const std::string& line) {
  if (!view.LogVisible()) view.ShowLogInFront();
  view.AppendLine(line);
  view.ShowLastLine();
}

}  // namespace talvik::ui::common
