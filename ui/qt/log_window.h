#pragma once

// TfLog, the results log window "Результаты работы", in Qt: a read-only
// text with every line of the results log, oldest first, by the rules of
// ui/common/log_window.h. Closing it only hides it; its placement lives in
// section "Log".

#include <QWidget>
#include <string>

#include "ui/common/log_window.h"
#include "ui/qt/form_placement.h"

class QPlainTextEdit;

namespace talvik::ui::qt {

class TfLog : public QWidget, private common::LogView {
 public:
  static constexpr int kDesignedLeft = common::LogWindowDesign::kLeft;
  static constexpr int kDesignedTop = common::LogWindowDesign::kTop;
  static constexpr int kDesignedWidth = common::LogWindowDesign::kWidth;
  static constexpr int kDesignedHeight = common::LogWindowDesign::kHeight;

  TfLog();

  // The window side of LogLine (common::LogLine): show when hidden, append
  // the line.
  void LogLine(const std::string& line);

  QPlainTextEdit& LogText() { return *log_text_; }
  // The lines of the log text, oldest first.
  QStringList Lines() const;
  WidgetFormPlacement& placement() { return placement_; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // common::LogView
  bool LogVisible() const override { return isVisible(); }
  void ShowLogInFront() override;
  void AppendLine(const std::string& line) override;
  void ShowLastLine() override;

  QPlainTextEdit* log_text_;
  WidgetFormPlacement placement_;
};

}  // namespace talvik::ui::qt
