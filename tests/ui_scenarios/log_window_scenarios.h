#pragma once

// The results log window in both ports: LogLine shows it when hidden and
// leaves it where it is when visible, the lines survive closing it, each
// new line comes into view wherever the user scrolled or however the
// window was sized, and a long line wraps and stays one line of the log.
// Each port's scenarios_test.cc instantiates this suite over its driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/working_state.h"
#include "tests/ui_scenarios/program_driver.h"

namespace talvik::ui::scenarios {

template <class Driver>
class LogWindowScenarios : public Driver {
 protected:
  using Lines = std::vector<std::string>;
  ProgramDriver& App() { return *this; }
};
TYPED_TEST_SUITE_P(LogWindowScenarios);

TYPED_TEST_P(LogWindowScenarios, LogLineShowsTheHiddenWindowAndKeepsEveryLine) {
  ProgramDriver& app = this->App();
  app.StartProgram();
  EXPECT_FALSE(app.IsVisible(Window::kLog));
  EXPECT_EQ(app.Caption(Window::kLog), "Результаты работы");

  app.State().LogLine("first");
  EXPECT_TRUE(app.IsVisible(Window::kLog));
  app.State().LogLine("второй");
  EXPECT_EQ(app.LogLines(), (typename TestFixture::Lines{"first", "второй"}));

  app.Close(Window::kLog);
  EXPECT_FALSE(app.IsVisible(Window::kLog));
  EXPECT_EQ(app.Stored("Log", "Visible"), "0");
  app.State().LogLine("third");
  EXPECT_TRUE(app.IsVisible(Window::kLog));
  EXPECT_EQ(app.LogLines(), (typename TestFixture::Lines{"first", "второй", "third"}));
}

TYPED_TEST_P(LogWindowScenarios, LogLineLeavesAVisibleWindowWhereItIs) {
  ProgramDriver& app = this->App();
  app.StartProgram();
  app.State().LogLine("first");
  app.MoveTo(Window::kLog, {100, 120, 400, 180});
  const common::Rect place = app.Place(Window::kLog);
  app.Activate(Window::kMain);
  ASSERT_TRUE(app.IsActive(Window::kMain));

  app.State().LogLine("second");
  EXPECT_TRUE(app.IsActive(Window::kMain));
  EXPECT_EQ(app.Place(Window::kLog), place);
  EXPECT_EQ(app.LogLines(), (typename TestFixture::Lines{"first", "second"}));
}

TYPED_TEST_P(LogWindowScenarios, EachNewLineIsBroughtIntoViewAfterTheUserScrolledOrResized) {
  ProgramDriver& app = this->App();
  app.StartProgram();
  for (int i = 0; i < 40; ++i) app.State().LogLine("line " + std::to_string(i));
  EXPECT_TRUE(app.LogShowsItsLastLine());
  // The user scrolls up; then makes the window smaller.
  for (const bool resize : {false, true}) {
    SCOPED_TRACE(resize ? "resized" : "scrolled");
    app.ScrollLogToTop();
    ASSERT_FALSE(app.LogShowsItsLastLine());
    if (resize) {
      common::Rect place = app.Place(Window::kLog);
      place.height = place.height * 2 / 3;
      app.MoveTo(Window::kLog, place);
    }
    app.State().LogLine(resize ? "after resizing" : "after scrolling");
    EXPECT_TRUE(app.LogShowsItsLastLine());
  }
}

TYPED_TEST_P(LogWindowScenarios, ALongLineWrapsAndStaysOneLineOfTheLog) {
  ProgramDriver& app = this->App();
  app.StartProgram();
  const std::string long_line(400, 'x');
  app.State().LogLine(long_line);
  app.State().LogLine("short");
  EXPECT_EQ(app.LogLines(), (typename TestFixture::Lines{long_line, "short"}));
  EXPECT_GT(app.LogScreenLines(), 2);
}

REGISTER_TYPED_TEST_SUITE_P(LogWindowScenarios, LogLineShowsTheHiddenWindowAndKeepsEveryLine,
                            LogLineLeavesAVisibleWindowWhereItIs,
                            EachNewLineIsBroughtIntoViewAfterTheUserScrolledOrResized,
                            ALongLineWrapsAndStaysOneLineOfTheLog);

}  // namespace talvik::ui::scenarios
