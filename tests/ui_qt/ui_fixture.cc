/*
 * Runs the program's windows in a test with nobody at the screen. SetUp changes the process-wide
 * settings first, then installs a hook that records each box and returns an answer for it. A test
 * may replace the answer functions before it triggers a dialog. TearDown ends the program before
 * it takes the hook away.
 */
#include "tests/ui_qt/ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>

#include "engine/working_state.h"
#include "tests/ui_common/sample_base.h"
#include "ui/qt/confirm_dialog.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/main_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/quick_search_dialog.h"
#include "ui/qt/tray_animation.h"

namespace talvik::ui::qt {

int Press(TfConfirm& dialog, int button) {
  dialog.show();
  // Any number outside 1 to 3 selects the copy button.
  QPushButton& pressed = button == 1   ? dialog.ContinueButton()
                         : button == 2 ? dialog.CancelButton()
                         : button == 3 ? dialog.ExplorerButton()
                                       : dialog.SaveCopyButton();
  pressed.setFocus();
  pressed.click();
  return dialog.result();
}

void UiTest::UseWinePrefix(const std::string& prefix) {
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix));
}

void UiTest::SetUp() {
  saved_cwd_ = QDir::currentPath();
  // Stays empty when the variable is unset, so TearDown can tell that from a variable set to an
  // empty value.
  if (qEnvironmentVariableIsSet("WINEPREFIX")) saved_wine_prefix_ = qgetenv("WINEPREFIX");
  // Never the user's own registered bases: a prefix that does not exist.
  UseWinePrefix(settings_ / "no-wine-prefix");
  // Must come before the program opens its settings: QSettings objects that already exist keep
  // their old path.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(settings_.path()));
  Modal::SetMainWindowClosed(false);
  answer_confirm_ = [](TfConfirm& dialog) { return Press(dialog, 1); };
  answer_quick_search_ = [](TfOpenDB& dialog) {
    dialog.show();
    dialog.CancelButton().click();
    return dialog.result();
  };
  // The lambda captures this fixture and must not outlive it, so TearDown clears it.
  Modal::SetHook([this](QDialog& dialog) {
    if (auto* quick_search = dynamic_cast<TfOpenDB*>(&dialog)) {
      ++quick_searches_;
      const int result = answer_quick_search_(*quick_search);
      quick_search->hide();
      return result;
    }
    BoxSeen seen;
    seen.title = dialog.windowTitle();
    seen.busy_cursor = QApplication::overrideCursor() != nullptr &&
                       QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    // program_ is still null while the QtProgram constructor runs, so a box from there counts as
    // not animated.
    seen.tray_animated = program_ != nullptr && program_->main_window().Tray().Animated();
    if (auto* confirm = dynamic_cast<TfConfirm*>(&dialog)) {
      seen.is_confirm = true;
      // Recorded before it is answered, so an answer function already finds this entry at the back
      // of boxes_.
      boxes_.push_back(seen);
      return answer_confirm_(*confirm);
    }
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      seen.text = box->text();
      seen.icon = box->icon();
    }
    boxes_.push_back(seen);
    return static_cast<int>(QMessageBox::Ok);
  });
}

void UiTest::TearDown() {
  // Goes first, while the hook can still answer a box that comes up as the program ends.
  EndProgram();
  Modal::SetHook(nullptr);
  Modal::SetMainWindowClosed(false);
  QDir::setCurrent(saved_cwd_);
  if (saved_wine_prefix_) {
    qputenv("WINEPREFIX", *saved_wine_prefix_);
  } else {
    qunsetenv("WINEPREFIX");
  }
}

StartupOptions UiTest::QuietOptions() {
  StartupOptions options;
  options.pause_ms = 0;
  options.splash_candidates = {QStringLiteral("/nonexistent/Talvikx")};
  // Never this machine's home, Wine drives or mounts: the root alone.
  options.drive_roots = common::DriveRoots{};
  return options;
}

QtProgram& UiTest::StartProgram(StartupOptions options) {
  // Assigned before Start, so the hook can read the tray for boxes shown during it. If a program
  // is already held, the new one is built before the old one is destroyed.
  program_ = std::make_unique<QtProgram>(state_, std::move(options));
  program_->Start();
  return *program_;
}

void UiTest::EndProgram() { program_.reset(); }

void UiTest::MakeBase() {
  common::cases::WriteSampleBase([this](const char* name) { return InBase(name); });
}

void UiTest::CheckBase() {
  program_->main_window().DirectoryList().SetDirectory(QString::fromStdString(BasePath()));
  program_->main_window().CheckButton().click();
}

std::vector<BoxSeen> UiTest::BoxesOfKind(bool confirm) const {
  std::vector<BoxSeen> found;
  for (const BoxSeen& box : boxes_) {
    if (box.is_confirm == confirm) found.push_back(box);
  }
  return found;
}

}  // namespace talvik::ui::qt
