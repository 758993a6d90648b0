#pragma once

// What a scenario of the desktop program does to it and reads back, the
// same under both toolkits. Each port's suite implements this driver over
// its own fixture and real windows (tests/ui_qt/scenarios_test.cc
// offscreen, tests/ui_win32/scenarios_test.cc under Wine) and instantiates
// the scenario suites of this folder over it, so each scenario is written
// once and runs in both suites. What only one port has (its widgets, its
// messages, its measurements) stays in that port's own tests.

#include <optional>
#include <string>
#include <vector>

#include "ui/common/geometry.h"
#include "ui/common/handlers.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik {
class WorkingState;
}  // namespace talvik

namespace talvik::ui::scenarios {

// The windows a scenario looks at, by role.
enum class Window { kMain, kLog, kFileList };

// A message box or the backup confirmation as it came up, and what the
// program showed meanwhile.
struct BoxShown {
  bool is_confirm = false;  // the backup confirmation; else a message box
  common::Box box;          // a message box's caption, icon and text
  bool tray_animated = false;
  bool busy_cursor = false;
};

// A row of the file list window as the window shows it.
struct Row {
  std::string name;
  MarkState mark = MarkState::kUnmarked;
  bool operator==(const Row&) const = default;
};

class ProgramDriver {
 public:
  virtual ~ProgramDriver() = default;

  // The program with no splash library, no pause and the quick search
  // cancelled, under a settings location of its own; every box answered
  // with OK and the confirmation with "Продолжить", and recorded.
  virtual void StartProgram() = 0;
  // The program's working state and file list.
  virtual WorkingState& State() = 0;
  virtual FileList& Files() = 0;
  virtual Workflow& Flow() = 0;

  // The base of tests/ui_common/sample_base.h, in a directory of its own.
  virtual void MakeBase() = 0;
  virtual std::string BasePath() const = 0;
  // Makes the base the main window's directory and presses "Проверить
  // базу данных".
  virtual void CheckBase() = 0;

  // A value of ApplicationKey; nothing when none is stored.
  virtual std::optional<std::string> Stored(const std::string& section,
                                            const std::string& name) = 0;

  virtual bool IsVisible(Window window) = 0;
  // The window has the keyboard (is the active window).
  virtual bool IsActive(Window window) = 0;
  virtual void Activate(Window window) = 0;
  virtual std::string Caption(Window window) = 0;
  // The window's place as the toolkit states it, and a new one.
  virtual common::Rect Place(Window window) = 0;
  virtual void MoveTo(Window window, const common::Rect& place) = 0;
  // The user closes the window (its close box).
  virtual void Close(Window window) = 0;

  // The lines of the results log, oldest first.
  virtual std::vector<std::string> LogLines() = 0;
  // The lines the log's text takes on the screen, wrapped lines counted.
  virtual int LogScreenLines() = 0;
  // The user scrolls the log's text to its top.
  virtual void ScrollLogToTop() = 0;
  // The log's last line is in view.
  virtual bool LogShowsItsLastLine() = 0;

  virtual std::vector<Row> FileRows() = 0;

  // Every box and confirmation that came up, in order.
  virtual std::vector<BoxShown> Boxes() = 0;
  virtual bool TrayAnimated() = 0;
  virtual bool BusyCursorShown() = 0;
};

}  // namespace talvik::ui::scenarios
