// The quick search of registered bases at start-up, on fake Wine prefixes:
// which bases it offers and in which order, when it does not appear at
// all, a value that holds no text, the dialog's look, its keys and focus,
// and the main window opening on the chosen base.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "tests/registry/fake_wine_prefix.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/application_key.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/quick_search_dialog.h"

namespace talvik::ui::qt {
namespace {

using testing::FakeWinePrefix;
using testing::TempDir;
using testing::UserReg;

// Writes a registry file into a fake prefix, starts the program on it and compares what the dialog
// offered with the directories made there. StartWith installs a hook that copies the dialog's
// first look into seen_ and then lets the test's action answer it. Checks on seen_ therefore
// describe the dialog before any key or click, while checks on the main window show where the
// answer led. Directories and settings have to be in place before StartWith, because the search
// runs during start-up. Tests that start the program more than once call EndProgram between the
// starts.
constexpr char kTitles[] = "Software\\1C\\1Cv7\\Titles";
constexpr char kTitles75[] = "Software\\1C\\1Cv7\\7.5\\Titles";
constexpr char kTitles77[] = "Software\\1C\\1Cv7\\7.7\\Titles";
constexpr char kKey[] = "Software\\1C\\1Cv7";
constexpr char kKey77[] = "Software\\1C\\1Cv7\\7.7";

// One entry of the dialog as the user sees it and as it is taken.
struct Offered {
  // May be empty: a base registered without a title is offered all the same.
  QString title;
  std::string path;
  // The section's key without its last part: an entry from Software\1C\1Cv7\7.7\Titles carries
  // Software\1C\1Cv7\7.7.
  std::string key;
  // Compares all three fields, which lets EXPECT_EQ take whole vectors of entries, order included.
  bool operator==(const Offered&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Offered. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Offered& o, std::ostream* os) {
  *os << "{\"" << o.title.toStdString() << "\", " << o.path << ", " << o.key << "}";
}

// What the dialog looked like when it came up.
struct DialogSeen {
  std::vector<Offered> entries;
  // The value Qt gives for no current row, and also what stays here when no dialog came up.
  int selected_row = -1;
  QString label;
  // Object name of the focused control, empty when none has the focus.
  QString focus;
};

// Adds a fake prefix and a record of the dialog to the program fixture. The tests fill the prefix,
// then call StartWith.
class QuickSearchTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Set before any program starts, so that the search at start-up reads this prefix.
    UseWinePrefix(prefix_.path());
    MakeBase();
  }

  // Starts the program with this user.reg; `act` answers the dialog after
  // it was recorded in seen_ (by default: Esc).
  QtProgram& StartWith(const UserReg& reg, std::function<void(TfOpenDB&)> act = {}) {
    // Written before StartProgram, which reads it while starting.
    prefix_.WriteUserReg(reg.text());
    // The action is copied into the hook, because the hook is kept in a member and outlives this
    // call's parameters. Actions may still hold references to a test's locals, since the dialog is
    // answered before StartProgram returns.
    answer_quick_search_ = [this, act](TfOpenDB& dialog) {
      dialog.show();
      // Active, as on a desktop: focus moves between its controls with
      // their focus events.
      dialog.activateWindow();
      // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a lambda
      // that returns an int.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      DialogSeen seen;
      for (int row = 0; row < dialog.BaseList().count(); ++row) {
        // Rows of the list and indexes of Parameters run in parallel, so title and path are read
        // with the same number.
        const TDBParameters& base = dialog.Parameters(row);
        seen.entries.push_back({dialog.BaseList().item(row)->text(), base.Path, base.RegistryKey});
      }
      seen.selected_row = dialog.BaseList().currentRow();
      seen.label = dialog.BasePathLabel().text();
      if (QWidget* focus = dialog.focusWidget()) seen.focus = focus->objectName();
      // Stored before the answer, so an action that moves the selection or the focus does not
      // change the record.
      seen_ = seen;
      // A default-constructed std::function tests as false, which selects the Esc answer.
      if (act) {
        act(dialog);
      } else {
        QTest::keyClick(&dialog, Qt::Key_Escape);
      }
      // An action that left the dialog open gives -1, so that a result no one gave is not passed
      // on as an answer.
      return dialog.isVisible() ? -1 : dialog.result();
    };
    return StartProgram();
  }

  // Keys go where the focus is.
  static void Key(TfOpenDB& dialog, Qt::Key key) {
    // keyClick delivers to exactly the widget it is given. Sending to the focused child lets that
    // child handle the key first and pass it up to the dialog if it does not want it.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
  }

  // Reads the running program, so it is for use between StartWith and EndProgram.
  QString MainDirectory() { return program_->main_window().DirectoryList().Directory(); }

  FakeWinePrefix prefix_;
  // Overwritten when a dialog appears and not cleared by StartWith, so after a start without a
  // dialog it still holds the earlier record.
  DialogSeen seen_;
};

TEST_F(QuickSearchTest, NoSectionNoDialogAndTheRestoredDirectoryStays) {
  const QString base = QString::fromStdString(BasePath());
  ApplicationKey::Write({}, "Directory", base);
  // The directory exists, so it is the registry alone that keeps it from being offered.
  prefix_.MakeDirectory("1C/Base");
  // The second registry has values right beside the expected section and in a key below it: one in
  // 1Cv7 itself, one in Titles\Old. Neither counts as an entry of Titles.
  for (const UserReg& reg : {UserReg(),  // no key at all
                             UserReg()
                                 .Key(kKey)
                                 .String("C:\\1C\\Base", "not a section")
                                 .Key("Software\\1C\\1Cv7\\Titles\\Old")
                                 .String("C:\\1C\\Base", "a key below it")}) {
    QtProgram& program = StartWith(reg);
    EXPECT_EQ(quick_searches_, 0);
    EXPECT_EQ(program.quick_search_dialog().BaseList().count(), 0);
    // Asked to show itself with an empty list, the dialog answers at once with a cancel, and the
    // counter below shows that it did not come up.
    EXPECT_EQ(program.quick_search_dialog().ShowModal(), TfOpenDB::kCancelled);
    EXPECT_EQ(quick_searches_, 0);
    EXPECT_FALSE(program.quick_search_dialog().isVisible());
    EXPECT_TRUE(program.main_window().ChosenBasePath().isEmpty());
    EXPECT_EQ(MainDirectory(), base);
    EXPECT_TRUE(boxes_.empty());
    // Ending the program stores its directory, which is still the base, so the second round starts
    // from the same setting.
    EndProgram();
  }
}

TEST_F(QuickSearchTest, OffersTheExistingBasesInRegistryOrder) {
  const std::string account = prefix_.MakeDirectory("1C/Account");
  const std::string salary = prefix_.MakeDirectory("1C/Salary");
  const std::string trade = prefix_.MakeDirectory("1C/Trade");
  // Leaves a registered path with no directory behind it. Such an entry is dropped without a box.
  std::filesystem::remove_all(salary);
  StartWith(UserReg()
                .Key(kTitles)
                .String("C:\\1C\\Account", "Бухгалтерия")
                .String("C:\\1C\\Salary", "Зарплата")
                .String("C:\\1C\\Trade", "Торговля"));
  EXPECT_EQ(quick_searches_, 1);
  EXPECT_EQ(seen_.entries,
            (std::vector<Offered>{{"Бухгалтерия", account, kKey}, {"Торговля", trade, kKey}}));
  EXPECT_EQ(seen_.selected_row, 0);
  EXPECT_EQ(seen_.label, "Найдены базы данных:");  // the first selection is not the user's
  EXPECT_EQ(seen_.focus, "btnCancel");
  EXPECT_TRUE(program_->main_window().ChosenBasePath().isEmpty());  // Esc
  EXPECT_TRUE(boxes_.empty());
}

// A directory registered again, in another section or written otherwise, is
// offered once; "7.7\Titles" comes after the others.
TEST_F(QuickSearchTest, SameDirectoryInTwoSectionsIsOfferedOnce) {
  const std::string trade = prefix_.MakeDirectory("1C/Trade");
  const std::string stock = prefix_.MakeDirectory("1C/Stock");
  const std::string shop = prefix_.MakeDirectory("1C/Shop");
  // Trade stands in all three sections, in the 7.7 one with other case and a trailing backslash.
  // The entry from Titles is the one kept, although its section is added last here.
  StartWith(UserReg()
                .Key(kTitles77)
                .String("C:\\1C\\Shop", "Магазин 7.7")
                .String("c:\\1c\\trade\\", "Торговля 7.7")
                .Key(kTitles75)
                .String("C:\\1C\\Trade", "Торговля 7.5")
                .Key(kTitles)
                .String("C:\\1C\\Trade", "Торговля")
                .String("c:\\1c\\STOCK", "Склад"));
  // Stock precedes Trade although its value is added after it, so the order within a section is
  // not the order in which the values were added.
  EXPECT_EQ(seen_.entries,
            (std::vector<Offered>{
                {"Склад", stock, kKey}, {"Торговля", trade, kKey}, {"Магазин 7.7", shop, kKey77}}));
}

TEST_F(QuickSearchTest, SkipsFilesAndOffersEmptyAndCyrillicTitles) {
  // The path exists but is a file, and only a directory can be offered.
  prefix_.MakeFile("1C/base.txt");
  const std::string nameless = prefix_.MakeDirectory("1C/Nameless");
  const std::string office = prefix_.MakeDirectory("Базы/Офис «Север»");
  // Stays in scope past StartWith, because drive D: of the prefix is a link to it.
  TempDir other_drive;
  const std::string on_d = other_drive / "Склад";
  std::filesystem::create_directory(on_d);
  prefix_.LinkDrive("d:", other_drive.path());
  StartWith(UserReg()
                .Key(kTitles)
                .String("C:\\1C\\base.txt", "a file")
                .String("C:\\1C\\Nameless", "")
                .String("C:\\Базы\\Офис «Север»", "ООО «Ёлка» №1")
                .String("D:\\Склад", "Склад на D"));
  // The base on D: is expected under the link's target, not under a path through the prefix.
  EXPECT_EQ(seen_.entries, (std::vector<Offered>{{"", nameless, kKey},
                                                 {"ООО «Ёлка» №1", office, kKey},
                                                 {"Склад на D", on_d, kKey}}));
}

TEST_F(QuickSearchTest, TheBaseWithAnEmptyTitleCanBeChosen) {
  const std::string nameless = prefix_.MakeDirectory("1C/Nameless");
  // The button can be clicked at once, since the first row is already selected when the dialog
  // appears.
  StartWith(UserReg().Key(kTitles).String("C:\\1C\\Nameless", ""),
            [](TfOpenDB& dialog) { dialog.ChooseButton().click(); });
  // The choice is passed on as a path, so an empty title is not mistaken for no choice.
  EXPECT_EQ(program_->main_window().ChosenBasePath(), QString::fromStdString(nameless));
  EXPECT_EQ(MainDirectory(), QString::fromStdString(nameless));
}

TEST_F(QuickSearchTest, AValueThatHoldsNoTextStopsTheListAndShowsTheErrorOnce) {
  const std::string first = prefix_.MakeDirectory("1C/First");
  const std::string second = prefix_.MakeDirectory("1C/Second");
  // This directory exists too, so the type of its value is the sole reason why it is missing from
  // the list.
  prefix_.MakeDirectory("1C/Third");
  // The raw line gives the third value a number where a title is expected. It comes after two good
  // values and before another section, so the test sees both what is kept and that the reading
  // stops.
  StartWith(UserReg()
                .Key(kTitles)
                .String("C:\\1C\\First", "Первая")
                .String("C:\\1C\\Second", "Вторая")
                .Line("\"C:\\\\1C\\\\Third\"=dword:00000001")
                .Key(kTitles75)
                .String("C:\\1C\\First", "Первая 7.5"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes_[0].title, ApplicationTitle());
  EXPECT_EQ(boxes_[0].text, "Invalid data type for 'C:\\1C\\Third'");
  // The entries before it stay, the first selected, and start-up goes on.
  EXPECT_EQ(quick_searches_, 1);
  EXPECT_EQ(seen_.entries,
            (std::vector<Offered>{{"Первая", first, kKey}, {"Вторая", second, kKey}}));
  EXPECT_EQ(seen_.selected_row, 0);
  EXPECT_TRUE(program_->main_window().isVisible());
}

// Two existing bases for the tests of how the dialog is answered; each test adds just the keys or
// clicks.
class QuickSearchAnswerTest : public QuickSearchTest {
 protected:
  void SetUp() override {
    QuickSearchTest::SetUp();
    first_ = prefix_.MakeDirectory("1C/First");
    second_ = prefix_.MakeDirectory("1C/Second");
    reg_ =
        UserReg().Key(kTitles).String("C:\\1C\\First", "Первая").String("C:\\1C\\Second", "Вторая");
    // Differs from both bases, so a cancelled dialog leaves the main window here and a choice
    // shows up as a move.
    ApplicationKey::Write({}, "Directory", QString::fromStdString(BasePath()));
  }

  std::string first_;
  std::string second_;
  UserReg reg_;
};

TEST_F(QuickSearchAnswerTest, EnterAtOnceCancels) {
  int result = 0;
  StartWith(reg_, [&result](TfOpenDB& dialog) {
    // The focus is on the cancel button at first, so Enter presses that one even though a base is
    // already selected.
    Key(dialog, Qt::Key_Return);
    result = dialog.result();
  });
  EXPECT_EQ(seen_.focus, "btnCancel");
  EXPECT_EQ(result, TfOpenDB::kCancelled);
  EXPECT_TRUE(program_->main_window().ChosenBasePath().isEmpty());
  EXPECT_EQ(MainDirectory(), QString::fromStdString(BasePath()));
}

TEST_F(QuickSearchAnswerTest, DoubleClickOnTheSecondEntryOpensTheMainWindowThere) {
  int result = 0;
  StartWith(reg_, [&result](TfOpenDB& dialog) {
    QListWidget& list = dialog.BaseList();
    // visualItemRect is in viewport coordinates, which is why the clicks go to the viewport and
    // not to the list.
    const QPoint at = list.visualItemRect(list.item(1)).center();
    // A real double click begins with a single one, which here moves the selection to the second
    // row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    result = dialog.result();
  });
  const QString second = QString::fromStdString(second_);
  EXPECT_EQ(result, TfOpenDB::kChosen);
  EXPECT_EQ(program_->main_window().ChosenBasePath(), second);
  EXPECT_EQ(MainDirectory(), second);
  // The choice must reach the process's directory as well as the widgets.
  EXPECT_EQ(QDir::currentPath(), second);
  EXPECT_TRUE(program_->main_window().isVisible());
}

// As a user does it: a click on the second base, then Enter in the list;
// each entry's tip names its directory.
TEST_F(QuickSearchAnswerTest, EnterAfterAClickOnABaseChoosesIt) {
  QStringList tips;
  StartWith(reg_, [&tips](TfOpenDB& dialog) {
    QListWidget& list = dialog.BaseList();
    for (int row = 0; row < list.count(); ++row) tips.push_back(list.item(row)->toolTip());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(1)).center());
    // The click has moved the focus into the list, so this Enter arrives there and the dialog's
    // default button answers it.
    Key(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(tips, (QStringList{QString::fromStdString(first_), QString::fromStdString(second_)}));
  EXPECT_EQ(program_->main_window().ChosenBasePath(), QString::fromStdString(second_));
}

TEST_F(QuickSearchAnswerTest, ArrowKeysMoveTheSelectionAndLabelShowsItsDirectory) {
  QString label_after_down;
  StartWith(reg_, [&label_after_down](TfOpenDB& dialog) {
    // The focus starts on the cancel button, where Down would not reach the list. From the list it
    // moves the selection from row 0 to row 1.
    dialog.BaseList().setFocus();
    Key(dialog, Qt::Key_Down);
    // Read before Enter, while the dialog is still open on the second entry.
    label_after_down = dialog.BasePathLabel().text();
    Key(dialog, Qt::Key_Return);  // the default button answers in the list
  });
  EXPECT_EQ(label_after_down, QString::fromStdString(second_));
  EXPECT_EQ(program_->main_window().ChosenBasePath(), QString::fromStdString(second_));
}

TEST_F(QuickSearchAnswerTest, EscAndTheCloseBoxAndCancelAnswerTwo) {
  // Three ways to leave without a choice. All have to give the same result and leave the chosen
  // path empty.
  const std::function<void(TfOpenDB&)> answers[] = {
      [](TfOpenDB& dialog) { Key(dialog, Qt::Key_Escape); },
      [](TfOpenDB& dialog) { dialog.close(); },
      [](TfOpenDB& dialog) { dialog.CancelButton().click(); },
  };
  for (const auto& answer : answers) {
    int result = 0;
    StartWith(reg_, [&](TfOpenDB& dialog) {
      answer(dialog);
      result = dialog.result();
    });
    EXPECT_EQ(result, TfOpenDB::kCancelled);
    EXPECT_TRUE(program_->main_window().ChosenBasePath().isEmpty());
    // The next round needs a program and a dialog of its own, so this one is ended first.
    EndProgram();
  }
}

TEST_F(QuickSearchAnswerTest, ChoosingTheFirstBaseWithOk) {
  StartWith(reg_, [](TfOpenDB& dialog) {
    Key(dialog, Qt::Key_Tab);  // from "Отмена" to "Выбрать"
    // Enter now presses the focused choose button, with the selection still on the first row.
    Key(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(program_->main_window().ChosenBasePath(), QString::fromStdString(first_));
}

TEST_F(QuickSearchAnswerTest, HasItsCaptionSizeControlsAndTabOrder) {
  // The checks run inside the action, because the dialog has to be open, active and laid out for
  // them.
  StartWith(reg_, [](TfOpenDB& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Быстрый поиск баз данных");
    EXPECT_EQ(dialog.size(), QSize(350, 285));
    EXPECT_EQ(dialog.minimumSize(), QSize(233, 148));
    EXPECT_GT(dialog.maximumWidth(), 350);  // sizeable
    EXPECT_GT(dialog.maximumHeight(), 285);
    EXPECT_TRUE(dialog.BasePathLabel().font().bold());
    EXPECT_EQ(dialog.BasePathLabel().mapTo(&dialog, QPoint(0, 0)), QPoint(8, 8));
    EXPECT_EQ(dialog.BaseList().sizeHintForRow(0), TfOpenDB::kItemHeight);
    EXPECT_EQ(dialog.BaseList().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(dialog.ChooseButton().text(), "Выбрать");
    EXPECT_EQ(dialog.CancelButton().text(), "Отмена");
    EXPECT_FALSE(dialog.ChooseButton().icon().isNull());
    EXPECT_FALSE(dialog.CancelButton().icon().isNull());
    EXPECT_EQ(dialog.ChooseButton().size(), QSize(93, 25));
    EXPECT_EQ(dialog.CancelButton().size(), QSize(97, 25));
    // The buttons keep to the right edge, the list fills the middle.
    const int cancel_right = dialog.CancelButton().mapTo(&dialog, QPoint(0, 0)).x() + 97;
    // The gap is 12 pixels, give or take 2: in a dialog 350 wide the button's right edge lies
    // between 336 and 340.
    EXPECT_NEAR(dialog.width() - cancel_right, 212 - 200, 2);
    EXPECT_GE(dialog.ChooseButton().width(), dialog.ChooseButton().sizeHint().width());
    EXPECT_GE(dialog.CancelButton().width(), dialog.CancelButton().sizeHint().width());
    QWidget* after_cancel = dialog.CancelButton().nextInFocusChain();
    // The focus chain also holds widgets that take no focus, such as labels. Skipping them gives
    // the control that Tab would really reach.
    while (after_cancel->focusPolicy() == Qt::NoFocus)
      after_cancel = after_cancel->nextInFocusChain();
    EXPECT_EQ(after_cancel, &dialog.ChooseButton());
    QWidget* after_ok = dialog.ChooseButton().nextInFocusChain();
    while (after_ok->focusPolicy() == Qt::NoFocus) after_ok = after_ok->nextInFocusChain();
    // With the step before, this fixes the Tab order as cancel, choose, list.
    EXPECT_EQ(after_ok, &dialog.BaseList());
    // Enter presses the focused button; elsewhere "Выбрать" answers it.
    EXPECT_TRUE(dialog.CancelButton().isDefault());
    // Moving the focus into the list hands the default role to the choose button. This is what
    // makes Enter in the list choose a base.
    dialog.BaseList().setFocus();
    EXPECT_TRUE(dialog.ChooseButton().isDefault());
    EXPECT_FALSE(dialog.CancelButton().isDefault());
    // A long directory in the path label does not widen the dialog.
    dialog.BaseList().setCurrentRow(1);
    dialog.BasePathLabel().setText(QString(300, u'Ж'));
    // A wider label would take effect only when the layout events run, so without this the width
    // check would pass too early.
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), 350);
    // Exactly the minimum size, so the layout must not demand more, even with the long label.
    dialog.resize(233, 148);
    EXPECT_EQ(dialog.size(), QSize(233, 148));
    // Answers the dialog, which the hook would otherwise report as still open.
    dialog.CancelButton().click();
  });
}

}  // namespace
}  // namespace talvik::ui::qt
