#pragma once

// The results log window, without the window: a read-only text with
// every line of the results log, oldest first. LogLine shows the window
// when it is hidden (in front) and leaves it where it is when it is
// visible, then appends the line and brings it into view, wherever the
// user has scrolled or however the window was sized. Closing it only hides it; the lines stay
// for the life of the program. Placement in section "Log".

#include <string>

namespace talvik::ui::common {

struct LogWindowDesign {
  static constexpr const char* kCaption = "Результаты работы";
  static constexpr int kLeft = 293;
  static constexpr int kTop = 316;
  static constexpr int kWidth = 430;
  static constexpr int kHeight = 153;
};

// The port to the window.
class LogView {
 public:
  virtual ~LogView() = default;
  virtual bool LogVisible() const = 0;
  // Shows the window in front, with the keyboard.
  virtual void ShowLogInFront() = 0;
  // The line as the new last line of the text.
  virtual void AppendLine(const std::string& line) = 0;
  // Scrolls the text so that its last line is in view.
  virtual void ShowLastLine() = 0;
};

// The window side of WorkingState::LogLine.
void LogLine(LogView& view, const std::string& line);

}  // namespace talvik::ui::common
