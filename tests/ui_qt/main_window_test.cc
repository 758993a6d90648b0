// The main window's directory chooser and its layout, and the file list
// window's own behaviour: the user's toggles, the buttons' look.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "sample/dbf_builder.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/speed_button.h"

namespace talvik::ui::qt {
namespace {

// Compares the widgets, the workflow and the process's current directory with literal expectations
// in a program started afresh for each test. The tests that need tables call MakeBase first, and
// the toggle test also runs CheckBase, which fills the file list. A move in the directory list has
// to show in the DBF list and in the current directory, so the three are checked together. Message
// boxes are collected in boxes_, which lets a test demand one box or none. Entries turns a
// directory list into the full paths behind its rows, in row order, so that a whole list can be
// compared at once.
QStringList Entries(const DirectoryListBox& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << DirectoryListBox::PathOf(*list.item(i));
  return entries;
}

TEST_F(UiTest, MainWindowHasItsCaptionSizeAndControls) {
  QtProgram& program = StartProgram();
  TCure& cure = program.main_window();
  EXPECT_TRUE(cure.isVisible());
  EXPECT_EQ(cure.windowTitle(), MainCaption());
  // The caption strip is part of the widget's own area, so its height is added to the client
  // height.
  EXPECT_EQ(cure.size(),
            QSize(TCure::kClientWidth, TCure::kClientHeight + GradientCaption::kHeight));
  // Equal limits are what keeps the user from resizing the window.
  EXPECT_EQ(cure.minimumSize(), cure.maximumSize());
  EXPECT_FALSE(cure.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(cure.CheckButton().text(), "Проверить базу данных");
  EXPECT_EQ(cure.FinishButton().text(), "Закончить работу");
  EXPECT_EQ(cure.PromptLabel().text(), "Выберите каталог содержащий базу данных:");
  EXPECT_TRUE(cure.PromptLabel().font().bold());
  // geometry() is in the coordinates of the control's parent, so this holds a control against the
  // window only as long as that parent starts at the window's origin.
  for (QWidget* control : std::initializer_list<QWidget*>{
           &cure.PromptLabel(), &cure.DriveSelector(), &cure.DirectoryList(), &cure.DbfFileList(),
           &cure.CheckButton(), &cure.FinishButton(), &cure.FooterLabel()}) {
    EXPECT_TRUE(cure.rect().contains(control->geometry())) << control->objectName().toStdString();
  }
  EXPECT_GE(cure.PromptLabel().width(), cure.PromptLabel().sizeHint().width());
}

TEST_F(UiTest, DirectoryListShowsLevelsAndSubdirectoriesAndEnterChangesDirectory) {
  MakeBase();
  // "Sub dir" and "another" tell the sort order apart: by character code 'S' would come before
  // 'a', but the list is expected to ignore case and put "another" first.
  QDir(QString::fromStdString(BasePath())).mkpath("Sub dir");
  QDir(QString::fromStdString(BasePath())).mkpath("another");
  QtProgram& program = StartProgram();
  DirectoryListBox& list = program.main_window().DirectoryList();
  const QString base = QString::fromStdString(BasePath());
  list.SetDirectory(base);

  QStringList expected;
  // Climbs from the base to the root and puts each parent in front: /tmp/x gives "/", "/tmp",
  // "/tmp/x". cdUp() fails at the root, which ends the loop.
  for (QDir dir(base);;) {
    expected.prepend(dir.absolutePath());
    if (!dir.cdUp()) break;
  }
  // Taken before the subdirectories are appended. Row levels - 1 is then the current directory,
  // row levels is "another" and row levels + 1 is "Sub dir".
  const int levels = static_cast<int>(expected.size());
  expected << base + "/another" << base + "/Sub dir";
  EXPECT_EQ(Entries(list), expected);
  EXPECT_EQ(list.currentRow(), levels - 1);
  EXPECT_EQ(QDir::currentPath(), base);
  // The extension matches in any case, and the names keep their own spelling while the sorting
  // ignores it.
  EXPECT_EQ(program.main_window().DbfFileList().Names(),
            (QStringList{"A.DBF", "b.dbf", "C.Dbf", "D.DBF"}));
  EXPECT_EQ(program.main_window().DriveSelector().Drive(), "/");

  // A single click only selects; Enter moves there.
  list.setCurrentRow(levels + 1);
  EXPECT_EQ(list.Directory(), base);
  QTest::keyClick(list.viewport(), Qt::Key_Return);
  EXPECT_EQ(list.Directory(), base + "/Sub dir");
  EXPECT_EQ(QDir::currentPath(), base + "/Sub dir");
  // The new directory holds no tables, so names left here would mean that the file list did not
  // follow the move.
  EXPECT_TRUE(program.main_window().DbfFileList().Names().isEmpty());

  // The path levels take the user back up.
  list.setCurrentRow(levels - 1);
  QTest::keyClick(list.viewport(), Qt::Key_Return);
  EXPECT_EQ(list.Directory(), base);
  EXPECT_TRUE(boxes_.empty());
}

// The deep check option: under the list of tables, off at first; ticked,
// every check reads the records too.
TEST_F(UiTest, TheDeepCheckOptionSwitchesTheDeepCheck) {
  QtProgram& program = StartProgram();
  QCheckBox& option = program.main_window().DeepCheckBox();
  EXPECT_EQ(option.text(), "Подробная проверка");
  EXPECT_FALSE(option.isChecked());
  EXPECT_FALSE(program.workflow().DeepCheck());
  const QRect files = program.main_window().DbfFileList().geometry();
  EXPECT_EQ(option.geometry().left(), files.left());
  // QRect::bottom() is top + height - 1, the last row of pixels, so a greater top means that the
  // two do not overlap.
  EXPECT_GT(option.geometry().top(), files.bottom());
  // click() goes through the button's own signals, so the workflow's flag changes on the same path
  // as for a user.
  option.click();
  EXPECT_TRUE(program.workflow().DeepCheck());
  option.click();
  EXPECT_FALSE(program.workflow().DeepCheck());
}

// Tab reaches "Проверить базу данных", and Enter presses it.
TEST_F(UiTest, EnterOnTheFocusedCheckButtonChecksTheBase) {
  MakeBase();
  QtProgram& program = StartProgram();
  program.main_window().activateWindow();
  // Focus takes effect in an active window. Without it the key press below would not test a
  // focused button, so the test stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.main_window()));
  program.main_window().DirectoryList().SetDirectory(QString::fromStdString(BasePath()));
  program.main_window().CheckButton().setFocus(Qt::TabFocusReason);
  QTest::keyClick(&program.main_window().CheckButton(), Qt::Key_Return);
  // The same four tables that the directory's file list shows for this base.
  EXPECT_EQ(program.file_list().Count(), 4);
  EXPECT_TRUE(program.file_list_window().isVisible());
}

TEST_F(UiTest, MovingToADirectoryThatIsGoneShowsTheErrorAndStaysPut) {
  QtProgram& program = StartProgram();
  DirectoryListBox& list = program.main_window().DirectoryList();
  const QString base = QString::fromStdString(BasePath());
  list.SetDirectory(base);
  QDir(base).mkdir("gone");
  list.SetDirectory(base);  // lists "gone"
  // The list is not read again after this, so it still has a row for the removed directory.
  QDir(base).rmdir("gone");
  // Subdirectories come after the path levels, which makes "gone" the last row.
  list.setCurrentRow(list.count() - 1);
  QTest::keyClick(list.viewport(), Qt::Key_Return);

  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes_[0].text, base + "/gone: File not found.");
  EXPECT_EQ(list.Directory(), base);
  // After a failed move the process's directory must still agree with the list, or relative paths
  // would lead elsewhere.
  EXPECT_EQ(QDir::currentPath(), base);
}

TEST_F(UiTest, ALongDirectoryNameCanBeScrolledTo) {
  const QString base = QString::fromStdString(BasePath());
  QDir(base).mkpath("Бухгалтерия предприятия за 2003 год");
  QtProgram& program = StartProgram();
  DirectoryListBox& list = program.main_window().DirectoryList();
  list.SetDirectory(base + "/Бухгалтерия предприятия за 2003 год");
  // The scroll range is worked out when the pending layout events run; before that the maximum may
  // still be 0.
  QApplication::processEvents();
  EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

TEST_F(UiTest, FileListTogglesMarksByClickAndSpaceBar) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  TfFileList& window = program.file_list_window();
  QListView& view = window.TableList();
  FileList& list = program.file_list();
  // The toggles below depend on this starting state, hence ASSERT: from another state the first
  // click would prove nothing.
  ASSERT_EQ(list.GetMarkState(2), MarkState::kGrayed);

  // A click on the check box of the Grayed entry makes it Marked.
  view.scrollTo(view.model()->index(2, 0));
  // The rectangle is in viewport coordinates and depends on the scroll position, so it is taken
  // after scrollTo.
  const QRect item = view.visualRect(view.model()->index(2, 0));
  // Aims at the middle of a check box about as wide as the row is high: for a row 20 pixels high
  // that starts at x = 0, x is 20 / 2 + 2 = 12.
  const QPoint check_box(item.left() + item.height() / 2 + 2, item.center().y());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, check_box);
  EXPECT_EQ(list.GetMarkState(2), MarkState::kMarked);

  // The space bar on the selected entry toggles it back.
  view.setCurrentIndex(view.model()->index(2, 0));
  // The index was set in the view but is asked of the program's list, so this checks that the
  // selection is passed on.
  EXPECT_EQ(list.SelectedIndex(), 2);
  QTest::keyClick(view.viewport(), Qt::Key_Space);
  EXPECT_EQ(list.GetMarkState(2), MarkState::kUnmarked);
  // A second press leads back to Marked, not to the Grayed state the entry began with.
  QTest::keyClick(view.viewport(), Qt::Key_Space);
  EXPECT_EQ(list.GetMarkState(2), MarkState::kMarked);
}

TEST_F(UiTest, FileListWindowHasItsButtonsAndLimits) {
  QtProgram& program = StartProgram();
  TfFileList& window = program.file_list_window();
  window.show();
  EXPECT_EQ(window.windowTitle(), "Список DBF-файлов");
  EXPECT_EQ(window.size(), QSize(246, 299));
  EXPECT_EQ(window.minimumSize(), QSize(246, 299));
  // The order of this table is the expected order on the window, which the loop relies on. The
  // captions carry their own line break.
  const std::pair<SpeedButton*, const char*> buttons[] = {
      {&window.ScanAndMarkButton(), "Проверить\r\nи пометить"},
      {&window.MarkAllButton(), "Пометить\r\nвсе файлы"},
      {&window.UnmarkAllButton(), "Снять\r\nпометки"},
      {&window.HeaderButton(), "Показать\r\nзаголовок"},
      {&window.RepairButton(), "Исправить\r\nфайлы"},
      {&window.PackButton(), "Упаковать\r\nфайлы"},
  };
  // Below any valid position, so the first button may sit at y = 0.
  int last_top = -1;
  for (const auto& [button, caption] : buttons) {
    EXPECT_EQ(button->caption(), caption);
    EXPECT_EQ(button->size(), QSize(99, 37));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_GE(button->width(), button->sizeHint().width()) << caption;  // nothing cut off
    EXPECT_GT(button->y(), last_top);  // top to bottom in this order
    last_top = button->y();
    // mapTo gives the lower edge in window coordinates, whatever the button's parent is. The point
    // is one past the last pixel, so it may equal the window's height.
    EXPECT_LE(button->mapTo(&window, QPoint(0, button->height())).y(), window.height());
  }
  // With no entry to show, the header button does nothing.
  window.HeaderButton().click();
  EXPECT_FALSE(program.header_window().isVisible());
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace talvik::ui::qt
