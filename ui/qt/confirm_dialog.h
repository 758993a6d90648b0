#pragma once

// TfConfirm, "Требуется подтверждение", in Qt: the backup confirmation
// asked before the first change to an inconsistent table of a check run.
// Its texts, answers and focus rules, and what "Explorer" starts, are those
// of ui/common/confirm_dialog.h: "Продолжить" answers continue, "Отменить"
// and the close box cancel; "Explorer" opens the base directory in the desktop's
// file manager and leaves the dialog open; "Сохранить копию" copies the
// base beside itself (common::SaveCopyClick) and answers continue, or shows the
// error box and leaves the dialog open. No button is the default or the
// cancel button: Enter presses the focused one and Esc does nothing.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>

#include "engine/working_state.h"
#include "ui/common/confirm_dialog.h"

class QLabel;
class QPushButton;

namespace talvik::ui::qt {

class TrayAnimation;

class TfConfirm : public QDialog, private common::SaveCopyPort {
 public:
  using Design = common::ConfirmDialogDesign;
  static constexpr int kClientWidth = Design::kClientWidth;
  static constexpr int kClientHeight = Design::kClientHeight;

  // Starts a program with its arguments, detached; false when it could not
  // be started at all.
  using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

  // The tray the copy animates: the main window's, once it exists.
  using TrayHook = std::function<TrayAnimation*()>;

  explicit TfConfirm(WorkingState& state, TrayHook tray = {});

  // Shows the dialog modally: kContinue for "Продолжить", kCancel for
  // "Отменить" or the close box (kCancel at once once the main window has
  // closed).
  ConfirmAnswer Ask();

  // ExplorerButton's handler: common::ExplorerCommand on BaseDirectory, the
  // directory as one argument of "xdg-open" (no shell, no command line to
  // split). Throws talvik::Error (common::kNoFileManagerText) when there is
  // none to start; the dialog stays.
  void BitBtn3Click();
  // "Сохранить копию": the copy of BaseDirectory, then continue, or the error box
  // and the dialog stays open.
  void SaveCopyClick();
  // Test seam: who starts the file manager.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  QPushButton& ContinueButton() { return *continue_; }
  QPushButton& CancelButton() { return *cancel_; }
  QPushButton& ExplorerButton() { return *explorer_; }
  QPushButton& SaveCopyButton() { return *save_copy_; }
  QLabel& HeadingLabel() { return *heading_; }  // "Внимание!"
  QLabel& AdviceLabel() { return *advice_; }    // make a backup first
  QLabel& HowToGoOnLabel() { return *how_to_go_on_; }

  void done(int result) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // common::SaveCopyPort
  bool TrayAnimated() const override;
  void SetTrayAnimated(bool on) override;
  void ShowErrorBox(const std::string& message) override;

  WorkingState& state_;
  TrayHook tray_;
  QLabel* heading_;
  QLabel* advice_;
  QLabel* how_to_go_on_;
  QPushButton* continue_;
  QPushButton* explorer_;
  QPushButton* cancel_;
  QPushButton* save_copy_;
  QPushButton* focused_;
  bool placed_ = false;
  Launcher launcher_;
};

}  // namespace talvik::ui::qt
