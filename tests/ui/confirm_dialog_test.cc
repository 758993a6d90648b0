// The backup confirmation dialog: its texts and places, its answers to
// Enter, Esc and the close box, where the focus goes, and the Explorer
// button's command.

#include "ui/qt/confirm_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "engine/working_state.h"
#include "tests/ui/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/modal.h"

namespace talvik::ui {
namespace {

// Drives a real TfConfirm with synthetic keys and clicks and checks the answer that Ask gives
// back. AskWhile puts a hook into answer_confirm_ that stands in for the user: it shows the
// dialog, runs the test's steps and turns the outcome into a result. Each test gets one dialog_,
// so a second AskWhile in the same test reopens the same object with whatever focus it was left
// with. The dialog shares the fixture's working state, through which the Explorer test hands it a
// directory.
class ConfirmDialogTest : public UiTest {
 protected:
  // Opens the dialog through Ask, lets `act` work on it while it is up,
  // and returns Ask's answer.
  int AskWhile(const std::function<void(TfConfirm&)>& act) {
    // `act` is captured by value, because the hook stays in the fixture after AskWhile has
    // returned.
    answer_confirm_ = [act](TfConfirm& dialog) {
      dialog.show();
      act(dialog);
      // Visibility is read before hide(), which would make every dialog look closed. -1 marks
      // steps that left the dialog open, so result() counts only once something has closed it.
      const int result = dialog.isVisible() ? -1 : dialog.result();
      dialog.hide();
      return result;
    };
    return dialog_.Ask();
  }

  static void Key(TfConfirm& dialog, Qt::Key key) {
    // Keys go to the child with the focus, as real typing does, and to the dialog itself only when
    // no child has it.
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
  // QRect takes x, y, width and height: the buttons cover columns 16 to 120, 144 to 228 and 248 to
  // 348, one row without overlaps.
  EXPECT_EQ(dialog_.ContinueButton().geometry(), QRect(16, 8, 105, 25));
  EXPECT_EQ(dialog_.ExplorerButton().geometry(), QRect(144, 8, 85, 25));
  EXPECT_EQ(dialog_.CancelButton().geometry(), QRect(248, 8, 101, 25));
  // The designed client area below the caption band; the frame is fixed.
  EXPECT_EQ(dialog_.size(),
            QSize(TfConfirm::kClientWidth, TfConfirm::kClientHeight + GradientCaption::kHeight));
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
  EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Tab order: Продолжить, Отменить, Explorer.
  EXPECT_EQ(dialog_.ContinueButton().nextInFocusChain(), &dialog_.CancelButton());
  // With no default button, Enter is left to the button that has the focus; the focus tests below
  // depend on that.
  EXPECT_FALSE(dialog_.ContinueButton().isDefault() || dialog_.CancelButton().isDefault() ||
               dialog_.ExplorerButton().isDefault());
}

TEST_F(ConfirmDialogTest, EnterRightAfterTheFirstOpeningContinues) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) { Key(d, Qt::Key_Return); }), kConfirmContinue);
}

TEST_F(ConfirmDialogTest, EscDoesNothingAndTheCloseBoxCancels) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              // A plain QDialog rejects itself on Esc, so the dialog has to swallow the key to
              // stay visible here.
              Key(d, Qt::Key_Escape);
              EXPECT_TRUE(d.isVisible());
              d.close();
            }),
            kConfirmCancel);
}

TEST_F(ConfirmDialogTest, FocusReturnsToTheButtonThatHadItWhenTheDialogClosed) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              Key(d, Qt::Key_Tab);
              EXPECT_EQ(d.focusWidget(), &d.CancelButton());
              Key(d, Qt::Key_Return);
            }),
            kConfirmCancel);
  // No Tab this time: Cancel must already have the focus. Had it gone back to the first button,
  // Return would answer kConfirmContinue.
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              EXPECT_EQ(d.focusWidget(), &d.CancelButton());
              Key(d, Qt::Key_Return);
            }),
            kConfirmCancel);
}

TEST_F(ConfirmDialogTest, ExplorerOpensTheBaseDirectoryAsOneArgument) {
  // Spaces and shell characters are part of the one argument and nothing
  // else: no shell ever sees them.
  const std::string base = "/tmp/Бухгалтерия 2003; rm -rf ~ $(id) `x`/";
  // Set after dialog_ was constructed, so the dialog must not rely on a directory read in its
  // constructor.
  State().BaseDirectory = base;
  std::vector<std::pair<QString, QStringList>> started;
  // The launcher only notes the command, so no process starts. It refers to the local `started`,
  // so the Explorer button may be clicked only while this test body runs.
  dialog_.SetLauncher([&started](const QString& program, const QStringList& arguments) {
    started.emplace_back(program, arguments);
  });

  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              // Explorer gives no answer: each click launches once more and the dialog stays up
              // until Continue.
              d.ExplorerButton().click();
              d.ExplorerButton().click();
              EXPECT_TRUE(d.isVisible());
              d.ContinueButton().click();
            }),
            kConfirmContinue);

  ASSERT_EQ(started.size(), 2u);
  for (const auto& [program, arguments] : started) {
    EXPECT_EQ(program, "xdg-open");
    // The whole list is compared, so a path split at its spaces would fail.
    EXPECT_EQ(arguments, QStringList{QString::fromStdString(base)});
  }
}

}  // namespace
}  // namespace talvik::ui
