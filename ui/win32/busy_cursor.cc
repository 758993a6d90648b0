/*
 * Counts nested busy periods, so that only the outermost pair saves and restores the cursor.
 */
#include "ui/win32/busy_cursor.h"

namespace talvik::ui::win32 {
namespace {

int depth = 0;
HCURSOR before = nullptr;

}  // namespace

void BeginBusyCursor() {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (depth++ == 0) before = previous;
}

void EndBusyCursor() {
  // An End without a Begin is ignored, which keeps depth from going negative.
  if (depth == 0) return;
  if (--depth == 0) SetCursor(before != nullptr ? before : LoadCursorW(nullptr, IDC_ARROW));
}

bool BusyCursorShown() { return depth > 0; }

bool KeepBusyCursor() {
  if (depth == 0) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

}  // namespace talvik::ui::win32
