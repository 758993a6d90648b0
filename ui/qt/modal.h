#pragma once

// Every modal box and dialog of the Qt program is shown through Modal::Run,
// behind the modal gate of ui/common/handlers.h: once the main window has
// been closed, a box or dialog returns its cancel result at once, without
// being shown. Tests answer boxes and dialogs through a hook, which gets
// the real, fully built dialog in place of the modal event loop.

#include <QString>
#include <functional>

#include "ui/common/handlers.h"

class QDialog;

namespace talvik::ui::qt {

class Modal {
 public:
  // Shows the dialog modally and returns its result; `cancel_result`
  // after the main window has closed.
  static int Run(QDialog& dialog, int cancel_result);

  // Test seam: called in place of QDialog::exec with the dialog, which it
  // may show, inspect and answer; its return value is Run's result.
  using Hook = std::function<int(QDialog& dialog)>;
  static void SetHook(Hook hook);

  static void SetMainWindowClosed(bool closed);
  static bool MainWindowClosed();
};

// The program's message boxes as QMessageBox, shown through Modal::Run.
common::MessageBoxPort& MessageBoxes();

// The standard warning box: caption "Warning", warning icon, one OK.
void ShowWarningBox(const QString& text);
// The plain message box: the application title, no icon, one OK.
void ShowPlainBox(const QString& text);
// The application-wide error box: the application title, error icon, one
// OK, "." appended to the message by the rule of WithFinalPeriod.
void ShowErrorBox(const QString& message);

// Runs a window handler (common::RunHandler): a failure that leaves it
// ends the handler and is shown in the error box.
void RunHandler(const std::function<void()>& handler);

}  // namespace talvik::ui::qt
