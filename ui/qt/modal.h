#pragma once

// Every modal box and dialog of the program is shown through Modal::Run.
// Two things hold for all of them here:
//  - once the main window has been closed (the program is ending while a
//    run finishes inside its handler), a box or dialog returns its cancel
//    result at once, without being shown;
//  - tests answer boxes and dialogs through a hook, which gets the real,
//    fully built dialog in place of the modal event loop.

#include <QString>
#include <functional>

class QDialog;

namespace talvik::ui {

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

// The standard warning box: caption "Warning", warning icon, one OK.
void ShowWarningBox(const QString& text);
// The plain message box: the application title, no icon, one OK.
void ShowPlainBox(const QString& text);
// The application-wide error box: the application title, error icon, one
// OK, "." appended to the message by the rule of WithFinalPeriod.
void ShowErrorBox(const QString& message);

// Runs a window handler: a failure that leaves it (talvik::Error, or any
// other exception) ends the handler and is shown in the error box, so that
// no exception ever reaches the event loop.
void RunHandler(const std::function<void()>& handler);

}  // namespace talvik::ui
