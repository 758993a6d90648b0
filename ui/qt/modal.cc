/*
 * Puts the shared box and handler rules on top of Qt dialogs. A box request passes through the
 * common functions to QtMessageBoxes, which builds a QMessageBox and hands it to Modal::Run. There
 * the common gate decides whether the dialog runs, through the hook if one is set and otherwise
 * through exec().
 */
#include "ui/qt/modal.h"

#include <QDialog>
#include <QMessageBox>

#include "ui/qt/app_info.h"

namespace talvik::ui::qt {
namespace {

// Holds the one hook of the process; an empty hook means dialogs run normally.
Modal::Hook& TestHook() {
  static Modal::Hook hook;
  return hook;
}

QMessageBox::Icon IconOf(common::BoxIcon icon) {
  switch (icon) {
    case common::BoxIcon::kWarning:
      return QMessageBox::Warning;
    case common::BoxIcon::kError:
      return QMessageBox::Critical;
    case common::BoxIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

class QtMessageBoxes : public common::MessageBoxPort {
 public:
  // The qualifier picks the free function; the bare name would find this member.
  std::string ExecutableName() const override { return qt::ExecutableName().toStdString(); }

  void ShowBox(const common::Box& shown) override {
    QMessageBox box(IconOf(shown.icon), QString::fromStdString(shown.caption),
                    QString::fromStdString(shown.text), QMessageBox::Ok);
    // Otherwise Qt guesses the format, and a message containing tags could be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    Modal::Run(box, QMessageBox::Ok);
  }
};

}  // namespace

int Modal::Run(QDialog& dialog, int cancel_result) {
  // The hook is looked up when the gate runs the function, so a closed gate calls neither the hook
  // nor exec().
  return common::ModalGate::Run(
      [&dialog] { return TestHook() ? TestHook()(dialog) : dialog.exec(); }, cancel_result);
}

void Modal::SetHook(Hook hook) { TestHook() = std::move(hook); }

void Modal::SetMainWindowClosed(bool closed) { common::ModalGate::SetMainWindowClosed(closed); }

bool Modal::MainWindowClosed() { return common::ModalGate::MainWindowClosed(); }

common::MessageBoxPort& MessageBoxes() {
  static QtMessageBoxes boxes;
  return boxes;
}

void ShowWarningBox(const QString& text) {
  common::ShowWarningBox(MessageBoxes(), text.toStdString());
}

void ShowPlainBox(const QString& text) { common::ShowPlainBox(MessageBoxes(), text.toStdString()); }

void ShowErrorBox(const QString& message) {
  common::ShowErrorBox(MessageBoxes(), message.toStdString());
}

void RunHandler(const std::function<void()>& handler) {
  common::RunHandler(MessageBoxes(), handler);
}

}  // namespace talvik::ui::qt
