// The results log window: LogLine shows it when hidden, appends to it when
// visible, each new line comes into view, and the lines survive closing it.

#include "ui/qt/log_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "engine/working_state.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/application_key.h"

namespace talvik::ui::qt {
namespace {

TEST_F(UiTest, LogLineShowsTheHiddenWindowAndKeepsEveryLine) {
  QtProgram& program = StartProgram();
  TfLog& log = program.log_window();
  EXPECT_FALSE(log.isVisible());
  EXPECT_EQ(log.windowTitle(), "Результаты работы");

  State().LogLine("first");
  EXPECT_TRUE(log.isVisible());
  State().LogLine("second");
  EXPECT_EQ(log.Lines(), (QStringList{"first", "second"}));

  log.close();
  EXPECT_FALSE(log.isVisible());
  EXPECT_EQ(ApplicationKey::Read("Log", "Visible"), "0");
  State().LogLine("third");
  EXPECT_TRUE(log.isVisible());
  EXPECT_EQ(log.Lines(), (QStringList{"first", "second", "third"}));
}

TEST_F(UiTest, LogLineLeavesAVisibleWindowWhereItIs) {
  QtProgram& program = StartProgram();
  TfLog& log = program.log_window();
  State().LogLine("first");
  const QRect place = log.geometry();
  log.lower();
  program.main_window().activateWindow();
  QApplication::processEvents();
  QWidget* active = QApplication::activeWindow();
  ASSERT_EQ(active, &program.main_window());

  State().LogLine("second");
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), active);
  EXPECT_EQ(log.geometry(), place);
}

TEST_F(UiTest, EachNewLineIsBroughtIntoViewAfterTheUserScrolledOrResized) {
  QtProgram& program = StartProgram();
  TfLog& log = program.log_window();
  for (int i = 0; i < 40; ++i) State().LogLine("line " + std::to_string(i));
  QApplication::processEvents();
  QScrollBar& bar = *log.LogText().verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);
  // The user scrolls up; then makes the window smaller.
  for (const bool resize : {false, true}) {
    bar.setValue(0);
    if (resize) log.resize(log.width(), log.height() / 2 + 40);
    QApplication::processEvents();
    State().LogLine(resize ? "after resizing" : "after scrolling");
    QApplication::processEvents();
    EXPECT_EQ(bar.value(), bar.maximum()) << resize;
    QTextCursor end(log.LogText().document());
    end.movePosition(QTextCursor::End);
    EXPECT_TRUE(log.LogText().viewport()->rect().contains(log.LogText().cursorRect(end).center()))
        << resize;
  }
}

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

TEST_F(UiTest, ALongLineWrapsAndStaysOneLineOfTheLog) {
  QtProgram& program = StartProgram();
  TfLog& log = program.log_window();
  const std::string long_line(400, 'x');
  State().LogLine(long_line);
  State().LogLine("short");
  QApplication::processEvents();
  EXPECT_EQ(log.Lines().size(), 2);
  EXPECT_EQ(log.LogText().lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log.LogText().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_GT(log.LogText().document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_TRUE(log.LogText().isReadOnly());
}

}  // namespace
}  // namespace talvik::ui::qt
