#pragma once

// TfLog, the results log window "Результаты работы": a read-only text with
// every line of the results log, oldest first. LogLine shows the window
// when it is hidden and leaves it where it is when it is visible. Closing
// it only hides it; its placement lives in section "Log".

#include <QWidget>
#include <string>

#include "ui/qt/form_placement.h"

class QPlainTextEdit;

namespace talvik::ui {

class TfLog : public QWidget {
 public:
  static constexpr int kDesignedLeft = 293;
  static constexpr int kDesignedTop = 316;
  static constexpr int kDesignedWidth = 430;
  static constexpr int kDesignedHeight = 153;

  TfLog();

  // The window side of LogLine: show when hidden, append the line.
  void LogLine(const std::string& line);

  QPlainTextEdit& LogText() { return *log_text_; }
  // The lines of the log text, oldest first.
  QStringList Lines() const;
  FormPlacement& placement() { return placement_; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* log_text_;
  FormPlacement placement_;
};

}  // namespace talvik::ui
