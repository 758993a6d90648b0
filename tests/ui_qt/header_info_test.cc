// The header information window: its fields and colours for sound, faulty,
// fragmented and damaged tables, the header button's captions, following
// the list's selection, a table that cannot be opened, and its placement.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <cstdio>

#include "engine/error.h"
#include "sample/dbf_builder.h"
#include "tests/support/other_process.h"
#include "tests/ui_common/header_cases.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/application_key.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/speed_button.h"

namespace talvik::ui::qt {
namespace {

using sample::ReadFile;
using sample::TableBuilder;

// Turns a colour of the shared cases into a QColor, so EXPECT_EQ can compare it with a palette
// entry. Alpha keeps its default of 255, fully opaque.
QColor Shown(common::Rgb colour) { return {colour.red, colour.green, colour.blue}; }
const QColor kNavy = Shown(common::kNavy);
const QColor kMaroon = Shown(common::kMaroon);
const QColor kRed = Shown(common::kRed);

// Reads the colour from the widget's palette for its current state, not from painted pixels, so
// the check does not depend on fonts or antialiasing.
QColor TextColour(const QLineEdit& edit) { return edit.palette().color(QPalette::Text); }

// Fixture of the header window tests. The tables have to be in the base before Start(), because
// its check run is what lists them. The helpers look rows up by name, so tests rarely depend on
// the order of the list.
class HeaderInfoTest : public UiTest {
 protected:
  // Checks the base and keeps the two windows at hand.
  void Start() {
    // The program comes first, since it owns the list that the check fills and both windows.
    // Clearing boxes_ last drops whatever the check reported, so a test counts just the boxes of
    // its own actions. After a restart Start() must run again to set both pointers anew.
    StartProgram();
    CheckBase();
    list_ = &program_->file_list_window();
    header_ = &program_->header_window();
    boxes_.clear();
  }

  // The name must match exactly, letter case included. ADD_FAILURE is used because the fatal
  // assertions of googletest cannot stand in a function that returns a value; the test is marked
  // failed but goes on with -1.
  int RowOf(const std::string& name) {
    for (int row = 0; row < program_->file_list().Count(); ++row) {
      if (program_->file_list().Name(row) == name) return row;
    }
    ADD_FAILURE() << name << " is not listed";
    return -1;
  }

  QModelIndex IndexOf(const std::string& name) { return list_->model().index(RowOf(name), 0); }

  // The user selects the entry with the mouse (on its name, not its box).
  void ClickOn(const std::string& name) {
    QListView& view = list_->TableList();
    // Scrolling comes before visualRect, which answers in viewport coordinates and changes with
    // the scroll position. The click lands 4 pixels inside the right edge: with right() at 199 it
    // is at x = 195, far from the check box at the left.
    view.scrollTo(IndexOf(name));
    const QRect item = view.visualRect(IndexOf(name));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(item.right() - 4, item.center().y()));
  }

  // The plain click goes first, so the row is already selected when the double click arrives.
  // Unlike ClickOn this does not scroll, so the row has to be in view.
  void DoubleClickOn(const std::string& name) {
    QListView& view = list_->TableList();
    const QRect item = view.visualRect(IndexOf(name));
    const QPoint at(item.right() - 4, item.center().y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
  }

  QString PathOf(const std::string& name) { return QString::fromStdString(InBase(name)); }
  // The caption with its carriage returns as they were set. The button's text() holds the same
  // words with line feeds, so the two are compared with different strings.
  QString ButtonCaption() { return list_->HeaderButton().caption(); }

  TfFileList* list_ = nullptr;
  TfHeaderInfo* header_ = nullptr;
};

// What the window shows for one table of the base.
TEST_F(HeaderInfoTest, ShowsTheFieldsAndColoursOfEachKindOfTable) {
  const std::vector<common::cases::HeaderCase> cases = common::cases::HeaderCases();
  // Written before Start(), so that the check run finds and lists these tables.
  for (const common::cases::HeaderCase& c : cases) c.table.WriteTo(InBase(c.name));
  Start();

  for (const common::cases::HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    list_->TableList().setCurrentIndex(IndexOf(c.name));
    // The button toggles, so it is clicked in the first round only; a click in the second would
    // hide the window. Later rounds rely on the open window following the selection.
    if (!header_->isVisible()) list_->HeaderButton().click();
    ASSERT_TRUE(header_->isVisible());
    EXPECT_EQ(header_->windowTitle(), PathOf(c.name));
    EXPECT_EQ(header_->VersionField().text(), c.version);
    EXPECT_EQ(header_->UpdateDateField().text(), c.date);
    EXPECT_EQ(header_->HeaderLengthField().text(), c.header_size);
    EXPECT_EQ(header_->RecordCountField().text(), c.records);
    EXPECT_EQ(header_->RecordLengthField().text(), c.record_size);
    // The expected length is counted from the bytes on disk, not taken from the case, so a table
    // whose header implies another size must still show its real one.
    EXPECT_EQ(header_->FileLengthField().text(), QString::number(ReadFile(InBase(c.name)).size()));
    EXPECT_EQ(TextColour(header_->FileLengthField()), Shown(common::cases::LengthColour(c)));
    EXPECT_EQ(header_->DeletedCountField().text(),
              QString::fromStdString(common::cases::DeletedText(c)));
    EXPECT_EQ(TextColour(header_->DeletedCountField()), Shown(c.deleted_colour));
  }
  // Even the faulty and damaged tables are shown without a message box; their state is told by the
  // colours and texts alone.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HeaderInfoTest, HasItsLabelsLookAndFixedSizeAndNoTitleBarButtons) {
  Start();
  TfHeaderInfo& window = *header_;
  // The caption strip is a child widget inside the window, so its height adds to that of the
  // client area. Equal minimum and maximum sizes, checked next, are what keep the user from
  // resizing it.
  EXPECT_EQ(window.size(), QSize(TfHeaderInfo::kClientWidth,
                                 TfHeaderInfo::kClientHeight + GradientCaption::kHeight));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_NE(window.findChild<GradientCaption*>(), nullptr);

  const std::pair<QLineEdit*, const char*> rows[] = {
      {&window.VersionField(), "Версия DBF-файла"},
      {&window.UpdateDateField(), "Дата последней\nмодификации"},
      {&window.HeaderLengthField(), "Размер заголовка"},
      {&window.RecordCountField(), "Число записей"},
      {&window.RecordLengthField(), "Размер записи"},
      {&window.FileLengthField(), "Длина файла"},
      {&window.DeletedCountField(), "Удаленных\nзаписей"},
  };
  // Starts below any valid position, so a first field at y = 0 would still pass. Each later field
  // must lie strictly lower, which makes the order of the rows array part of the test.
  int last_top = -1;
  for (const auto& [edit, label_text] : rows) {
    QLabel& label = window.LabelOf(*edit);
    SCOPED_TRACE(label_text);
    EXPECT_EQ(label.text(), label_text);
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->font().bold());
    // No table has been shown yet, so navy is also the colour of an empty field.
    EXPECT_EQ(TextColour(*edit), kNavy);
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button));
    EXPECT_GT(edit->y(), last_top);  // one column, top to bottom
    last_top = edit->y();
    // Nothing is cut off, nothing overlaps.
    EXPECT_GE(label.width(), label.sizeHint().width());
    EXPECT_GE(label.height(), label.sizeHint().height());
    EXPECT_LE(label.geometry().right(), edit->geometry().left());
    EXPECT_TRUE(window.rect().contains(label.geometry()));
    EXPECT_TRUE(window.rect().contains(edit->geometry()));
    EXPECT_GE(label.geometry().top(), GradientCaption::kHeight);
  }
  // The mask drops the vertical bits: AlignRight with AlignVCenter is 0x82, and masked with 0x1f
  // it leaves 0x02, AlignRight alone.
  EXPECT_EQ(window.LabelOf(window.UpdateDateField()).alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
}

TEST_F(HeaderInfoTest, HeaderButtonCaptionSwitchesAsTheWindowOpensAndCloses) {
  MakeBase();
  Start();
  SpeedButton& button = list_->HeaderButton();
  // Before the first switch the caption breaks with "\r\n"; once the window has opened or closed
  // it is set with a lone "\r". Other tests use this difference to tell an untouched button from
  // one that has switched back.
  EXPECT_EQ(ButtonCaption(), "Показать\r\nзаголовок");
  list_->TableList().setCurrentIndex(IndexOf("b.dbf"));
  EXPECT_FALSE(header_->isVisible());  // selecting does not open it

  button.click();
  EXPECT_TRUE(header_->isVisible());
  EXPECT_EQ(header_->windowTitle(), PathOf("b.dbf"));
  EXPECT_EQ(ButtonCaption(), "Спрятать\rзаголовок");
  // A lone carriage return still breaks the caption into two lines.
  EXPECT_EQ(button.text(), "Спрятать\nзаголовок");
  // The button must be wide enough for the new caption, or its longer line would be cut off.
  EXPECT_GE(button.width(), button.sizeHint().width());

  button.click();
  EXPECT_FALSE(header_->isVisible());
  EXPECT_EQ(ButtonCaption(), "Показать\rзаголовок");
  EXPECT_EQ(button.text(), "Показать\nзаголовок");

  // A double click opens it, whether it was open or not.
  DoubleClickOn("C.Dbf");
  EXPECT_TRUE(header_->isVisible());
  EXPECT_EQ(header_->windowTitle(), PathOf("C.Dbf"));
  EXPECT_EQ(ButtonCaption(), "Спрятать\rзаголовок");
  DoubleClickOn("D.DBF");
  EXPECT_TRUE(header_->isVisible());
  EXPECT_EQ(header_->windowTitle(), PathOf("D.DBF"));
  EXPECT_EQ(header_->DeletedCountField().text(), "10");
  EXPECT_EQ(ButtonCaption(), "Спрятать\rзаголовок");

  // Closed by the window system: the button offers to show it again.
  header_->close();
  EXPECT_FALSE(header_->isVisible());
  EXPECT_EQ(ButtonCaption(), "Показать\rзаголовок");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HeaderInfoTest, WithNoEntrySelectedTheButtonOnlyHides) {
  MakeBase();
  Start();
  ASSERT_EQ(program_->file_list().SelectedIndex(), -1);
  list_->HeaderButton().click();
  // The handler is called directly, because a real double click would first select the row under
  // the mouse and so spoil the case of no selection.
  list_->ListBoxDblClick();
  EXPECT_FALSE(header_->isVisible());
  // Still the "\r\n" form: neither attempt switched the caption.
  EXPECT_EQ(ButtonCaption(), "Показать\r\nзаголовок");
  EXPECT_TRUE(header_->windowTitle().isEmpty());

  list_->TableList().setCurrentIndex(IndexOf("C.Dbf"));
  list_->HeaderButton().click();
  ASSERT_TRUE(header_->isVisible());
  // A new check run empties the selection, and the window with it.
  CheckBase();
  ASSERT_EQ(program_->file_list().SelectedIndex(), -1);
  EXPECT_TRUE(header_->isVisible());
  EXPECT_EQ(header_->windowTitle(), "Таблица не выбрана");
  EXPECT_EQ(header_->DeletedCountField().text(), "");
  EXPECT_EQ(header_->RecordCountField().text(), "");
  // With nothing selected the button can still hide an open window; it just cannot open one.
  list_->HeaderButton().click();
  EXPECT_FALSE(header_->isVisible());
  EXPECT_EQ(ButtonCaption(), "Показать\rзаголовок");
}

TEST_F(HeaderInfoTest, FollowsTheSelectionWhileOpenAndOnlyThen) {
  MakeBase();
  Start();
  QListView& view = list_->TableList();
  // The base lists A, b, C and D in this order, so one Down leads from A to b and the next to C.
  view.setCurrentIndex(IndexOf("A.DBF"));
  list_->HeaderButton().click();
  ASSERT_EQ(header_->windowTitle(), PathOf("A.DBF"));

  // The arrow keys.
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(header_->windowTitle(), PathOf("b.dbf"));
  EXPECT_EQ(header_->RecordCountField().text(), "7");
  EXPECT_EQ(TextColour(header_->FileLengthField()), kRed);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(header_->windowTitle(), PathOf("C.Dbf"));
  EXPECT_EQ(header_->DeletedCountField().text(), "11");
  // The length turns from b's red back to navy here, and the deleted count does the same on the
  // way up to b: both colours are set for each table and do not linger from the one before.
  EXPECT_EQ(TextColour(header_->FileLengthField()), kNavy);
  EXPECT_EQ(TextColour(header_->DeletedCountField()), kRed);
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(header_->windowTitle(), PathOf("b.dbf"));
  EXPECT_EQ(TextColour(header_->DeletedCountField()), kNavy);

  // The mouse.
  ClickOn("D.DBF");
  EXPECT_EQ(program_->file_list().SelectedIndex(), RowOf("D.DBF"));
  EXPECT_EQ(header_->windowTitle(), PathOf("D.DBF"));
  EXPECT_EQ(header_->DeletedCountField().text(), "10");
  EXPECT_EQ(TextColour(header_->DeletedCountField()), kMaroon);

  // Hidden, it stays hidden and keeps what it showed.
  list_->HeaderButton().click();
  ASSERT_FALSE(header_->isVisible());
  // Both ways of moving the selection are tried on the hidden window: Home goes to the first row
  // and the click to C, yet the title must still name D, the last table shown.
  QTest::keyClick(&view, Qt::Key_Home);
  ClickOn("C.Dbf");
  EXPECT_FALSE(header_->isVisible());
  EXPECT_EQ(header_->windowTitle(), PathOf("D.DBF"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HeaderInfoTest, AClickOnACheckBoxSelectsItsRowAndTheWindowFollows) {
  MakeBase();
  Start();
  QListView& view = list_->TableList();
  view.setCurrentIndex(IndexOf("A.DBF"));
  list_->HeaderButton().click();
  ASSERT_EQ(header_->windowTitle(), PathOf("A.DBF"));

  // b.dbf comes twice on purpose: the first click also moves the selection, the second hits a row
  // already selected. Each of them must change the mark.
  for (const char* name : {"C.Dbf", "b.dbf", "b.dbf"}) {
    const MarkState before = program_->file_list().GetMarkState(RowOf(name));
    QStyleOptionViewItem option;
    // initFrom sets rect to that of the whole view, so the row's own rect has to be assigned after
    // it. The style finds a place for the check box only if HasCheckIndicator is set; the text and
    // HasDisplay complete the item's layout.
    option.initFrom(&view);
    option.rect = view.visualRect(IndexOf(name));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = QString::fromStdString(name);
    const QRect box =
        view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    // A mark has three states, so the test asks only that it changed, not what it became.
    EXPECT_NE(program_->file_list().GetMarkState(RowOf(name)), before) << name;
    EXPECT_EQ(program_->file_list().SelectedIndex(), RowOf(name)) << name;
    // The list's own selected index and the selection that Qt paints are kept apart, so both are
    // checked.
    EXPECT_TRUE(view.selectionModel()->isSelected(IndexOf(name))) << name;
    EXPECT_EQ(header_->windowTitle(), PathOf(name));
  }
  EXPECT_TRUE(boxes_.empty());
}

// After a scan or run the window shows its table as it is now; emptied,
// with the reason in its caption, once the table is gone.
TEST_F(HeaderInfoTest, TheWindowFollowsTheWorkOnItsTable) {
  MakeBase();
  Start();
  list_->TableList().setCurrentIndex(IndexOf("C.Dbf"));
  list_->HeaderButton().click();
  ASSERT_EQ(header_->DeletedCountField().text(), "11");
  // The check in Start() left C.Dbf marked for its fragments, so the pack works on it without any
  // marking here. The selection does not move, so the new numbers can only come from the window
  // being refreshed after the run.
  list_->PackButton().click();
  EXPECT_EQ(header_->RecordCountField().text(), "9");
  EXPECT_EQ(header_->FileLengthField().text(), QString::number(ReadFile(InBase("C.Dbf")).size()));
  EXPECT_EQ(header_->DeletedCountField().text(), "0");
  EXPECT_EQ(TextColour(header_->DeletedCountField()), kNavy);

  ASSERT_EQ(std::remove(InBase("C.Dbf").c_str()), 0);
  list_->ScanAndMarkButton().click();
  // A refresh after work puts the reason into the caption, without a full stop. Selecting a
  // missing table instead leaves the path there and gives the reason in a box, as the next test
  // shows.
  EXPECT_EQ(header_->windowTitle(), "Cannot open file " + PathOf("C.Dbf"));
  EXPECT_EQ(header_->RecordCountField().text(), "");
  EXPECT_TRUE(header_->isVisible());
}

// A table that cannot be opened: the caption already names it, nothing of
// the table shown before stays under it, and the handler ends in the error
// box.
TEST_F(HeaderInfoTest, ATableThatCannotBeOpenedEmptiesTheFieldsAndShowsTheError) {
  MakeBase();
  Start();
  QListView& view = list_->TableList();
  view.setCurrentIndex(IndexOf("b.dbf"));
  list_->HeaderButton().click();
  // b.dbf is the starting point because its length is red: a colour left over from it would show
  // up after the failed opening.
  ASSERT_EQ(TextColour(header_->FileLengthField()), kRed);
  const QStringList empty(common::kHeaderRows, QString());
  const auto fields = [this] {
    return QStringList{header_->VersionField().text(),      header_->UpdateDateField().text(),
                       header_->HeaderLengthField().text(), header_->RecordCountField().text(),
                       header_->RecordLengthField().text(), header_->FileLengthField().text(),
                       header_->DeletedCountField().text()};
  };
  // Removed after the check, so C.Dbf is still listed and can be selected, but opening it fails.
  ASSERT_EQ(std::remove(InBase("C.Dbf").c_str()), 0);

  // Following the selection.
  QTest::keyClick(&view, Qt::Key_Down);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes_[0].title, ApplicationTitle());
  EXPECT_EQ(boxes_[0].text, "Cannot open file " + PathOf("C.Dbf") + ".");
  EXPECT_EQ(header_->windowTitle(), PathOf("C.Dbf"));
  EXPECT_EQ(fields(), empty);
  EXPECT_EQ(TextColour(header_->FileLengthField()), kNavy);    // not B's red
  EXPECT_EQ(TextColour(header_->DeletedCountField()), kNavy);  // not C's red
  EXPECT_TRUE(header_->isVisible());

  // From the button: the window stays hidden, the button unchanged.
  list_->HeaderButton().click();
  ASSERT_FALSE(header_->isVisible());
  boxes_.clear();
  // The click before hid the window; this one tries to show it again for the missing table and
  // fails before it becomes visible.
  list_->HeaderButton().click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Cannot open file " + PathOf("C.Dbf") + ".");
  EXPECT_FALSE(header_->isVisible());
  EXPECT_EQ(ButtonCaption(), "Показать\rзаголовок");
  EXPECT_EQ(fields(), empty);
}

TEST_F(HeaderInfoTest, ATableHeldByAnotherProgramGivesTheErrorBox) {
  MakeBase();
  Start();
  // The lock is held by another process because fcntl locks do not conflict within one. It is
  // taken after the check run, which needs the table free, and lasts until holder goes out of
  // scope at the end of the test.
  testing::OtherProcess holder(InBase("A.DBF"), testing::OtherProcess::Hold::kFcntlWriteLock);
  list_->TableList().setCurrentIndex(IndexOf("A.DBF"));
  list_->ListBoxDblClick();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Cannot open file " + PathOf("A.DBF") + ".");
  EXPECT_FALSE(header_->isVisible());
  // The "\r\n" form shows that the failed opening did not touch the caption.
  EXPECT_EQ(ButtonCaption(), "Показать\r\nзаголовок");
}

TEST_F(HeaderInfoTest, PlacementLivesInSectionHeader) {
  MakeBase();
  Start();
  list_->TableList().setCurrentIndex(IndexOf("A.DBF"));
  list_->HeaderButton().click();
  header_->move(300, 200);
  const QRect placed = header_->geometry();
  list_->HeaderButton().click();  // closing saves it
  EXPECT_EQ(ApplicationKey::Read("Header", "Visible"), "0");
  // The last two numbers are left plus width and top plus height, one more than QRect's right()
  // and bottom(): a window at left 300 and 250 wide is saved with 550, while right() gives 549.
  EXPECT_EQ(ApplicationKey::Read("Header", "NormPos"), QStringLiteral("%1,%2,%3,%4")
                                                           .arg(placed.left())
                                                           .arg(placed.top())
                                                           .arg(placed.left() + placed.width())
                                                           .arg(placed.top() + placed.height()));
  list_->HeaderButton().click();
  // A second position, different from the one saved above, so the value found after the restart
  // must come from the save at the program's end and not from the earlier hiding.
  header_->move(310, 210);
  const QPoint moved = header_->geometry().topLeft();
  program_->main_window().close();
  EndProgram();
  EXPECT_EQ(ApplicationKey::Read("Header", "Visible"), "1");  // saved as the program ended

  // Starts the program anew on the same base and settings; list_ and header_ now point to the new
  // windows.
  Start();
  list_->TableList().setCurrentIndex(IndexOf("A.DBF"));
  list_->HeaderButton().click();
  EXPECT_EQ(header_->geometry().topLeft(), moved);
  EXPECT_EQ(header_->size(), placed.size());
}

}  // namespace
}  // namespace talvik::ui::qt
