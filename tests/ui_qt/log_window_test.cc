// The results log window of the Qt program: the keys scroll it, and its
// text wraps and cannot be edited. What both ports' log windows do is in
// tests/ui_scenarios/log_window_scenarios.h.

#include "ui/qt/log_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "engine/working_state.h"
#include "tests/ui_qt/ui_fixture.h"

namespace talvik::ui::qt {
namespace {

// The keys scroll the log: Ctrl+Home to the first line, PgDn down a page,
// Ctrl+End back to the last; the text stays as it is.
TEST_F(UiTest, TheKeyboardScrollsTheLog) {
  QtProgram& program = StartProgram();
  TfLog& log = program.log_window();
  for (int i = 0; i < 60; ++i) State().LogLine("line " + std::to_string(i));
  QApplication::processEvents();
  QPlainTextEdit& text = log.LogText();
  QScrollBar& bar = *text.verticalScrollBar();
  ASSERT_EQ(bar.value(), bar.maximum());
  ASSERT_GT(bar.maximum(), 0);

  QTest::keyClick(&text, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar.value(), 0);
  QTest::keyClick(&text, Qt::Key_PageDown);
  const int page = bar.value();
  EXPECT_GT(page, 0);
  QTest::keyClick(&text, Qt::Key_PageUp);
  EXPECT_LT(bar.value(), page);
  QTest::keyClick(&text, Qt::Key_End, Qt::ControlModifier);
  // The last line in view again.
  EXPECT_GT(bar.value(), page);
  QTextCursor end(text.document());
  end.movePosition(QTextCursor::End);
  EXPECT_TRUE(text.viewport()->rect().contains(text.cursorRect(end).center()));
  QTest::keyClick(&text, Qt::Key_X);
  EXPECT_EQ(log.Lines().size(), 60);
  EXPECT_EQ(log.Lines().back(), "line 59");
}

// How the text shows a long line (the line itself stays one line of the
// log: tests/ui_scenarios/log_window_scenarios.h).
TEST_F(UiTest, TheLogTextIsReadOnlyAndWrapsAtTheWindowsWidth) {
  QtProgram& program = StartProgram();
  TfLog& log = program.log_window();
  State().LogLine(std::string(400, 'x'));
  QApplication::processEvents();
  EXPECT_EQ(log.LogText().lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log.LogText().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_GT(log.LogText().document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_TRUE(log.LogText().isReadOnly());
}

}  // namespace
}  // namespace talvik::ui::qt
