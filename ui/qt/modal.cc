#include "ui/qt/modal.h"

#include <QDialog>
#include <QMessageBox>
#include <exception>
#include <new>

#include "ui/qt/app_info.h"

namespace talvik::ui {
namespace {

Modal::Hook& TestHook() {
  static Modal::Hook hook;
  return hook;
}

bool g_main_window_closed = false;

void ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  Modal::Run(box, QMessageBox::Ok);
}

}  // namespace

int Modal::Run(QDialog& dialog, int cancel_result) {
  if (g_main_window_closed) return cancel_result;
  if (TestHook()) return TestHook()(dialog);
  return dialog.exec();
}

void Modal::SetHook(Hook hook) { TestHook() = std::move(hook); }

void Modal::SetMainWindowClosed(bool closed) { g_main_window_closed = closed; }

bool Modal::MainWindowClosed() { return g_main_window_closed; }

void ShowWarningBox(const QString& text) {
  ShowBox(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void ShowPlainBox(const QString& text) { ShowBox(QMessageBox::NoIcon, ApplicationTitle(), text); }

void ShowErrorBox(const QString& message) {
  ShowBox(QMessageBox::Critical, ApplicationTitle(), WithFinalPeriod(message));
}

void RunHandler(const std::function<void()>& handler) {
  // The box is shown outside the catch, so that a failure while it is up
  // cannot meet an exception still in flight.
  QString message;
  try {
    handler();
    return;
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    message = QString::fromStdString(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  try {
    ShowErrorBox(message);
  } catch (...) {
    // Nothing more can be told to the user; the handler has ended.
  }
}

}  // namespace talvik::ui
