// The file list window's keys: each of the six commands from the keyboard,
// shown in its button's tip; the buttons still never take the keyboard, and
// Enter and the space bar in the list do what they did.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

#include "sample/dbf_builder.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/speed_button.h"
#include "workflow/file_list.h"

namespace talvik::ui::qt {
namespace {

std::vector<MarkState> Marks(const FileList& list) {
  std::vector<MarkState> marks;
  for (int i = 0; i < list.Count(); ++i) marks.push_back(list.GetMarkState(i));
  return marks;
}

TEST_F(UiTest, EachButtonShowsItsKeyInItsTipAndTakesNoFocus) {
  QtProgram& program = StartProgram();
  TfFileList& window = program.file_list_window();
  const std::pair<SpeedButton*, const char*> buttons[] = {
      {&window.ScanAndMarkButton(), "Проверить и пометить (F5)"},
      {&window.MarkAllButton(), "Пометить все файлы (Ctrl+A)"},
      {&window.UnmarkAllButton(), "Снять пометки (Ctrl+Shift+A)"},
      {&window.HeaderButton(), "Показать заголовок (F3)"},
      {&window.RepairButton(), "Исправить файлы (Ctrl+R)"},
      {&window.PackButton(), "Упаковать файлы (Ctrl+U)"},
  };
  for (const auto& [button, tip] : buttons) {
    EXPECT_EQ(button->toolTip(), tip);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << tip;
  }
}

TEST_F(UiTest, KeysInTheFileListRunTheSixCommands) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  TfFileList& window = program.file_list_window();
  FileList& list = program.file_list();
  QListView& view = window.TableList();
  // Keys of a window reach it while it is the active one.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  view.setFocus();
  view.setCurrentIndex(view.model()->index(0, 0));
  const std::vector<MarkState> scanned = {MarkState::kUnmarked, MarkState::kMarked,
                                          MarkState::kGrayed, MarkState::kUnmarked};
  ASSERT_EQ(Marks(list), scanned);
  boxes_.clear();

  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Marks(list), std::vector<MarkState>(4, MarkState::kMarked));
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Marks(list), std::vector<MarkState>(4, MarkState::kUnmarked));
  // Scanned again: the marks of the scan, and its summary.
  QTest::keyClick(&view, Qt::Key_F5);
  EXPECT_EQ(Marks(list), scanned);
  EXPECT_EQ(boxes_.size(), 1u);

  // The header window, shown and hidden; the keyboard stays with the list.
  QTest::keyClick(&view, Qt::Key_F3);
  EXPECT_TRUE(program.header_window().isVisible());
  EXPECT_EQ(window.HeaderButton().toolTip(), "Спрятать заголовок (F3)");
  QTest::keyClick(&view, Qt::Key_F3);
  EXPECT_FALSE(program.header_window().isVisible());
  EXPECT_EQ(window.HeaderButton().toolTip(), "Показать заголовок (F3)");

  // Repair (with its backup question), then pack.
  boxes_.clear();
  QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(BoxesOfKind(true).size(), 1u);
  EXPECT_EQ(program.log_window().Lines().back(), "Обработка завершена.");
  // C.Dbf is as fragmented as before: its mark stays, for the pack.
  EXPECT_EQ(Marks(list), (std::vector<MarkState>{MarkState::kUnmarked, MarkState::kUnmarked,
                                                 MarkState::kGrayed, MarkState::kUnmarked}));
  // The log window came to the front with the run's lines; back to the list.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&view, Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(program.log_window().Lines().back(), "Упаковка завершена.");
  EXPECT_TRUE(program.log_window().Lines().contains(
      QString::fromStdString(InBase("C.Dbf") + ": Удалено 11 пустых фрагментов")));
  EXPECT_EQ(Marks(list), std::vector<MarkState>(4, MarkState::kUnmarked));
}

TEST_F(UiTest, EnterAndSpaceInTheFileListDoWhatTheyDid) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  TfFileList& window = program.file_list_window();
  FileList& list = program.file_list();
  QListView& view = window.TableList();
  view.setFocus();
  view.setCurrentIndex(view.model()->index(0, 0));
  boxes_.clear();

  QTest::keyClick(view.viewport(), Qt::Key_Space);
  EXPECT_EQ(list.GetMarkState(0), MarkState::kMarked);
  QTest::keyClick(view.viewport(), Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_Enter);
  EXPECT_EQ(list.GetMarkState(0), MarkState::kMarked);
  EXPECT_FALSE(program.header_window().isVisible());
  EXPECT_TRUE(boxes_.empty());
  QTest::keyClick(view.viewport(), Qt::Key_Space);
  EXPECT_EQ(list.GetMarkState(0), MarkState::kUnmarked);
  // The keyboard never went to a button.
  EXPECT_EQ(window.focusWidget(), &view);
}

}  // namespace
}  // namespace talvik::ui::qt
