#pragma once

// How every window handler ends and how the program's boxes look, under
// any toolkit.
//
// A failure that leaves a handler (talvik::Error, or any other exception)
// ends that handler and is shown in the one application-wide error box, so
// that no exception ever reaches the event loop. Once the main window has
// been closed (the program is ending while a run finishes inside its
// handler), every box and dialog returns its cancel result at once, without
// being shown.

#include <functional>
#include <optional>
#include <string>

namespace talvik::ui::common {

enum class BoxIcon { kNone, kWarning, kError };

// One message box with a single OK button.
struct Box {
  std::string caption;
  BoxIcon icon = BoxIcon::kNone;
  std::string text;
  bool operator==(const Box&) const = default;
};

// The standard warning box: caption "Warning", warning icon.
Box WarningBox(const std::string& text);
// The plain message box: the application title, no icon.
Box PlainBox(const std::string& application_title, const std::string& text);
// The error box: the application title, error icon, the message with "."
// appended by the rule of WithFinalPeriod.
Box ErrorBox(const std::string& application_title, const std::string& message);
// The texts of the warning and the plain box come from the workflow: their
// line breaks are made "\n" (WithLineBreaks). The error box shows the message
// as it stands.

// The port to the toolkit's message boxes.
class MessageBoxPort {
 public:
  virtual ~MessageBoxPort() = default;
  // The executable's name as the toolkit knows it, for ApplicationTitleFor.
  virtual std::string ExecutableName() const = 0;
  // Shows the box modally (through the modal gate) until it is answered.
  virtual void ShowBox(const Box& box) = 0;
};

void ShowWarningBox(MessageBoxPort& boxes, const std::string& text);
void ShowPlainBox(MessageBoxPort& boxes, const std::string& text);
void ShowErrorBox(MessageBoxPort& boxes, const std::string& message);

// The message of the failure that ended `handler`: its what(), "Out of
// memory" for std::bad_alloc, "Unknown error" for anything not derived from
// std::exception; nothing when it returned.
std::optional<std::string> FailureOf(const std::function<void()>& handler);

// Runs a window handler; a failure that leaves it is shown in the error
// box, outside the catch, and a failure while the box is up is dropped.
void RunHandler(MessageBoxPort& boxes, const std::function<void()>& handler);

// Whether boxes and dialogs are still shown: not once the main window has
// closed. One for the whole program, as the main window is.
class ModalGate {
 public:
  static void SetMainWindowClosed(bool closed);
  static bool MainWindowClosed();
  // `cancel_result` at once after the main window has closed; otherwise
  // what `show` returns.
  static int Run(const std::function<int()>& show, int cancel_result);
};

}  // namespace talvik::ui::common
