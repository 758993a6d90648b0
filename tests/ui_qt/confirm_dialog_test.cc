// The backup confirmation dialog: its texts and places, its answers to
// Enter, Esc and the close box, where the focus goes, the Explorer
// button's command, and "Сохранить копию" with the real copy of a base.

#include "ui/qt/confirm_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "engine/backup.h"
#include "engine/io_faults.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/fault_codes.h"
#include "tests/ui_common/backup_copy.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/log_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/speed_button.h"
#include "ui/qt/tray_animation.h"

namespace talvik::ui::qt {
namespace {

using testing::FsPath;

using common::cases::CopyLogged;
using common::cases::FilesUnder;

// Works on a dialog of its own, built on the fixture's state, without starting the program. The
// one dialog_ lives through a whole test, so a second AskWhile finds it as the first left it,
// focus included.
class ConfirmDialogTest : public UiTest {
 protected:
  // Opens the dialog through Ask, lets `act` work on it while it is up,
  // and returns Ask's answer; none when the dialog was still open.
  std::optional<ConfirmAnswer> AskWhile(const std::function<void(TfConfirm&)>& act) {
    still_open_ = false;
    // The hook stays in answer_confirm_ after AskWhile has returned, so it holds a copy of `act`,
    // and the flag it sets is a member: a reference to a local of this call would dangle.
    answer_confirm_ = [this, act](TfConfirm& dialog) {
      dialog.show();
      act(dialog);
      still_open_ = dialog.isVisible();
      // The -1 is only a filler: when the dialog is still open, AskWhile drops Ask's answer and
      // returns none, so a test cannot mistake an unanswered dialog for a cancelled one.
      const int result = still_open_ ? -1 : dialog.result();
      dialog.hide();
      return result;
    };
    const ConfirmAnswer answer = dialog_.Ask();
    if (still_open_) return std::nullopt;
    return answer;
  }

  bool still_open_ = false;

  // QTest delivers a key to the widget it is given, so the key goes to the focused one, as from a
  // real keyboard, and to the dialog itself when nothing has the focus.
  static void Key(TfConfirm& dialog, Qt::Key key) {
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
  }

  TfConfirm dialog_{State()};
};

TEST_F(ConfirmDialogTest, ShowsTheDesignedTextsAndPlaces) {
  EXPECT_EQ(dialog_.windowTitle(), "Требуется подтверждение");
  EXPECT_EQ(dialog_.HeadingLabel().text(), "Внимание!");
  EXPECT_EQ(dialog_.AdviceLabel().text(),
            "Если Вы еще не создали резервную копию базы \nданных, рекомендую сделать это прямо "
            "сейчас. \nДля этого нажмите кнопку \"Explorer\" и скопируйте базу.");
  EXPECT_EQ(dialog_.HowToGoOnLabel().text(),
            "Для продолжения исправления базы данных, нажмите\n\"Продолжить\". Чтобы завершить "
            "работу, не изменяя \nбазу, воспользуйтесь кнопкой \"Отменить\"");
  EXPECT_EQ(dialog_.AdviceLabel().palette().color(QPalette::WindowText), QColor(128, 0, 0));
  for (QLabel* label :
       {&dialog_.AdviceLabel(), &dialog_.HowToGoOnLabel(), &dialog_.HeadingLabel()}) {
    EXPECT_TRUE(label->font().bold());
    // Nothing is cut off.
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    EXPECT_LE(label->geometry().right(), dialog_.width());
  }
  EXPECT_EQ(dialog_.ContinueButton().text(), "Продолжить");
  EXPECT_EQ(dialog_.ExplorerButton().text(), "Explorer");
  EXPECT_EQ(dialog_.CancelButton().text(), "Отменить");
  EXPECT_EQ(dialog_.SaveCopyButton().text(), "Сохранить копию");
  EXPECT_EQ(dialog_.ContinueButton().geometry(), QRect(16, 8, 105, 25));
  EXPECT_EQ(dialog_.ExplorerButton().geometry(), QRect(144, 8, 85, 25));
  EXPECT_EQ(dialog_.CancelButton().geometry(), QRect(248, 8, 101, 25));
  // "Сохранить копию" fits whole between the texts and the panel.
  const QPushButton& save_copy = dialog_.SaveCopyButton();
  EXPECT_GE(save_copy.width(), save_copy.sizeHint().width());
  EXPECT_EQ(save_copy.height(), 25);
  // A widget's geometry() is relative to its parent, so the button's corner is mapped to the
  // dialog before it is compared with the dialog's edges.
  const QRect on_dialog(save_copy.mapTo(&dialog_, QPoint(0, 0)), save_copy.size());
  EXPECT_GE(on_dialog.left(), 0);
  // QRect::right() is left + width - 1, the last column inside, hence the - 1 on the dialog's
  // side.
  EXPECT_LE(on_dialog.right(), dialog_.width() - 1);
  EXPECT_GT(on_dialog.top(), dialog_.HowToGoOnLabel().geometry().bottom());
  // The label's rectangle may be shorter than its text, so the button must also clear the height
  // the text asks for.
  EXPECT_GE(on_dialog.top(), dialog_.HowToGoOnLabel().mapTo(&dialog_, QPoint(0, 0)).y() +
                                 dialog_.HowToGoOnLabel().sizeHint().height());
  // "Продолжить" sits 8 pixels below the top of its panel, as its geometry above says, so taking 8
  // off its place on the dialog gives the panel's top edge.
  EXPECT_LT(on_dialog.bottom(), dialog_.ContinueButton().mapTo(&dialog_, QPoint(0, 0)).y() - 8);
  EXPECT_FALSE(save_copy.isDefault());
  // The designed client area below the caption band; the frame is fixed.
  EXPECT_EQ(dialog_.size(),
            QSize(TfConfirm::kClientWidth, TfConfirm::kClientHeight + GradientCaption::kHeight));
  // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
  EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Tab order: Продолжить, Отменить, Explorer.
  EXPECT_EQ(dialog_.ContinueButton().nextInFocusChain(), &dialog_.CancelButton());

  // With no button preset as the default, Enter is left to the focused one, which the tests below
  // rely on.
  EXPECT_FALSE(dialog_.ContinueButton().isDefault() || dialog_.CancelButton().isDefault() ||
               dialog_.ExplorerButton().isDefault());
}

// The dialog is new in each test, so this checks where the focus starts: Enter with no Tab before
// it must reach "Продолжить".
TEST_F(ConfirmDialogTest, EnterRightAfterTheFirstOpeningContinues) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) { Key(d, Qt::Key_Return); }), ConfirmAnswer::kContinue);
}

TEST_F(ConfirmDialogTest, EscDoesNothingAndTheCloseBoxCancels) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              // A plain QDialog is rejected by Esc. Here it must still be visible after the key,
              // so the cancel answer can come only from close().
              Key(d, Qt::Key_Escape);
              EXPECT_TRUE(d.isVisible());
              d.close();
            }),
            ConfirmAnswer::kCancel);
}

TEST_F(ConfirmDialogTest, FocusReturnsToTheButtonThatHadItWhenTheDialogClosed) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              Key(d, Qt::Key_Tab);
              // Tab goes from "Продолжить" to "Отменить", past "Explorer", though that button
              // stands between them.
              EXPECT_EQ(d.focusWidget(), &d.CancelButton());
              Key(d, Qt::Key_Return);
            }),
            ConfirmAnswer::kCancel);
  // The second opening of the same dialog presses no Tab: the focus must still be on "Отменить",
  // so Enter cancels again.
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              EXPECT_EQ(d.focusWidget(), &d.CancelButton());
              Key(d, Qt::Key_Return);
            }),
            ConfirmAnswer::kCancel);
}

TEST_F(ConfirmDialogTest, ExplorerOpensTheBaseDirectoryAsOneArgument) {
  // Spaces and shell characters are part of the one argument and nothing
  // else: no shell ever sees them.
  const std::string base = "/tmp/Бухгалтерия 2003; rm -rf ~ $(id) `x`/";
  State().BaseDirectory = base;
  std::vector<std::pair<QString, QStringList>> started;
  // The launcher put in here records each command instead of starting it; returning true reports a
  // successful start.
  dialog_.SetLauncher([&started](const QString& program, const QStringList& arguments) {
    started.emplace_back(program, arguments);
    return true;
  });

  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              // Two clicks give two launches, and neither closes the dialog: only "Продолжить"
              // ends the question.
              d.ExplorerButton().click();
              d.ExplorerButton().click();
              EXPECT_TRUE(d.isVisible());
              d.ContinueButton().click();
            }),
            ConfirmAnswer::kContinue);

  ASSERT_EQ(started.size(), 2u);
  for (const auto& [program, arguments] : started) {
    EXPECT_EQ(program, "xdg-open");
    EXPECT_EQ(arguments, QStringList{QString::fromStdString(base)});
  }
}

// No file manager on the machine: the button says so, and the question
// stays to be answered.
TEST_F(ConfirmDialogTest, ExplorerWithNothingToStartSaysSo) {
  State().BaseDirectory = "/tmp/base/";
  // Returning false plays a program that could not be started.
  dialog_.SetLauncher([](const QString&, const QStringList&) { return false; });
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              d.ExplorerButton().click();
              EXPECT_TRUE(d.isVisible());
              d.CancelButton().click();
            }),
            ConfirmAnswer::kCancel);
  const std::vector<BoxSeen> boxes = BoxesOfKind(false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Не удалось запустить файловый менеджер xdg-open.");
}

TEST_F(ConfirmDialogTest, SaveCopyCopiesTheBaseBesideItLogsItAndContinues) {
  MakeBase();
  // The base directory ends with a slash here, yet the copy is expected beside the base, with its
  // suffix joined to the base's own name, not inside it.
  State().BaseDirectory = BasePath() + "/";
  // Tab order: Продолжить, Отменить, Explorer, Сохранить копию; Enter
  // presses the focused one.
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              // Three Tabs from "Продолжить" pass "Отменить" and "Explorer" and stop at "Сохранить
              // копию".
              for (int i = 0; i < 3; ++i) Key(d, Qt::Key_Tab);
              EXPECT_EQ(d.focusWidget(), &d.SaveCopyButton());
              Key(d, Qt::Key_Return);
            }),
            ConfirmAnswer::kContinue);

  ASSERT_EQ(State().Log().size(), 1u);
  const std::string copy = CopyLogged(State().Log());
  EXPECT_EQ(State().Log()[0], kBackupSavedLine + copy);
  EXPECT_TRUE(copy.starts_with(BasePath() + ".копия-")) << copy;
  EXPECT_EQ(FilesUnder(copy), FilesUnder(BasePath()));
  // The fixed count keeps two empty listings from passing as an equal copy.
  EXPECT_EQ(FilesUnder(copy).size(), 6u);
  // The copy is a sibling of the base, not part of it, so the test removes it itself.
  std::filesystem::remove_all(FsPath(copy));
  // Nothing left of the copy's run: no busy cursor, no progress listener.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ConfirmDialogTest, AFailedCopyShowsTheErrorBoxAndTheDialogStaysOpen) {
  MakeBase();
  State().BaseDirectory = BasePath() + "/";
  boxes_.clear();
  // Makes the first file operation that counts fail with an access error. It is set after
  // MakeBase, or building the base could use the fault up.
  io_faults::FailNth(1, io_faults::kAccessDenied);
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              d.SaveCopyButton().click();
              EXPECT_TRUE(d.isVisible());
              d.CancelButton().click();
            }),
            ConfirmAnswer::kCancel);
  // Takes the fault setting back before the checks below read the disk, and before other tests
  // run.
  io_faults::Clear();

  const std::vector<BoxSeen> boxes = BoxesOfKind(false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, ApplicationTitle());
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_FALSE(boxes[0].busy_cursor);  // the box comes once the copy has ended
  EXPECT_FALSE(boxes[0].text.isEmpty());
  // The log gets its line only for a copy that succeeded.
  EXPECT_TRUE(State().Log().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // No copy is left beside the base.
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(BasePath()).parent_path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(
        FsPath(BasePath()).filename().string() + ".копия-"));
  }
}

// The same button inside a real run, with the program's own dialog: the copy must be finished
// before the first table is changed.
TEST_F(UiTest, SaveCopyInTheRepairRunCopiesTheBaseThenRepairs) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  // Taken before the repair starts. A listing made afterwards would show the repaired b.dbf and no
  // b.CDX, and could not be compared with the copy.
  const auto base_before = FilesUnder(BasePath());
  bool tray_during_copy = false;
  // Pressing 4 in the dialog chooses "Сохранить копию".
  answer_confirm_ = [&](TfConfirm& dialog) { return Press(dialog, 4); };
  // The copy's log line comes while the run is still going, so the listener can note then whether
  // the tray is animated; after the click the animation is already off.
  const int listener = State().AddLogListener([&](const std::string& line) {
    if (line.starts_with(kBackupSavedLine))
      tray_during_copy = program.main_window().Tray().Animated();
  });

  program.file_list_window().RepairButton().click();
  // The listener writes to a local of this test, so it must not stay registered beyond it.
  State().RemoveLogListener(listener);

  const std::string copy = CopyLogged(State().Log());
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(FilesUnder(copy), base_before);  // the base as it was before the repair
  std::filesystem::remove_all(FsPath(copy));
  const QStringList lines = program.log_window().Lines();
  const std::string b = InBase("b.dbf");
  // Only the last six lines are compared, which leaves earlier ones out of account. Their order
  // shows that the copy was logged before the first repair step.
  EXPECT_EQ(
      lines.mid(lines.size() - 6),
      (QStringList{QString::fromStdString(kBackupSavedLine + copy),
                   QString::fromStdString(b + ": 2 несуществующих записей"),
                   QString::fromStdString(b + ": Корректирую заголовок"),
                   QString::fromStdString(b + ": Удаляю индексный файл (.CDX)"),
                   QString::fromStdString(InBase("C.Dbf") + ": Здоров"), "Обработка завершена."}));
  EXPECT_TRUE(tray_during_copy);  // the run's animation was left on
  EXPECT_FALSE(program.main_window().Tray().Animated());
  EXPECT_FALSE(testing::FileExists(InBase("b.CDX")));
}

}  // namespace
}  // namespace talvik::ui::qt
