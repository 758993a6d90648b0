#pragma once

// The check run from the main window in both ports: "Проверить базу данных"
// on the base brings up the file list window with each table's mark, and
// the scan's summary in the warning box while the busy cursor and the tray
// animation are still on; both are off once it is answered, and the backup
// question waits for the first repair. Each port's scenarios_test.cc
// instantiates this suite over its driver.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/working_state.h"
#include "tests/ui_scenarios/program_driver.h"
#include "ui/common/handlers.h"
#include "workflow/scan_findings.h"

namespace talvik::ui::scenarios {

template <class Driver>
class CheckRunScenarios : public Driver {
 protected:
  ProgramDriver& App() { return *this; }
};
TYPED_TEST_SUITE_P(CheckRunScenarios);

TYPED_TEST_P(CheckRunScenarios, CheckRunFromTheMainWindowShowsTheMarksAndTheSummary) {
  ProgramDriver& app = this->App();
  app.MakeBase();
  app.StartProgram();
  app.CheckBase();

  EXPECT_TRUE(app.IsVisible(Window::kFileList));
  EXPECT_EQ(app.FileRows(), (std::vector<Row>{{"A.DBF", MarkState::kUnmarked},
                                              {"b.dbf", MarkState::kMarked},
                                              {"C.Dbf", MarkState::kGrayed},
                                              {"D.DBF", MarkState::kUnmarked}}));
  EXPECT_EQ(app.Files().DeletedCount(2), 11);
  EXPECT_EQ(app.Files().DeletedCount(3), 10);
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  EXPECT_EQ(app.State().BaseDirectory, app.BasePath() + separator);

  const std::vector<BoxShown> boxes = app.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].is_confirm);
  EXPECT_EQ(boxes[0].box,
            common::WarningBox(std::string(kHeaderFaultSummary) + kFragmentationSummary));
  // The busy indication stays on while the summary is up, and goes after.
  EXPECT_TRUE(boxes[0].busy_cursor);
  EXPECT_TRUE(boxes[0].tray_animated);
  EXPECT_FALSE(app.TrayAnimated());
  EXPECT_FALSE(app.BusyCursorShown());
  EXPECT_TRUE(app.Flow().BackupQuestionPending());
}

REGISTER_TYPED_TEST_SUITE_P(CheckRunScenarios, CheckRunFromTheMainWindowShowsTheMarksAndTheSummary);

}  // namespace talvik::ui::scenarios
