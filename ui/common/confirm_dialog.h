#pragma once

// The backup confirmation dialog, without the dialog: asked before the
// first change to an inconsistent table of a check run. "Продолжить"
// answers ConfirmAnswer::kContinue, "Отменить" and the close box
// ConfirmAnswer::kCancel; "Explorer" opens the base directory in the desktop's
// file manager and leaves the dialog open; "Сохранить копию" copies the
// base beside itself and then answers ConfirmAnswer::kContinue, or shows why the
// copy failed and leaves the dialog open. No button is the default or the
// cancel button: Enter presses the focused one and Esc does nothing. The
// focus starts on "Продолжить" and afterwards returns to the button that
// had it when the dialog last closed. The dialog is centred the first time
// and remembers no placement.

#include <optional>
#include <string>
#include <vector>

#include "ui/common/busy_port.h"
#include "workflow/confirmation_text.h"

namespace talvik {
enum class ConfirmAnswer;
class WorkingState;
}  // namespace talvik

namespace talvik::ui::common {

struct ConfirmDialogDesign {
  static constexpr const char* kCaption = kConfirmTitle;
  static constexpr int kClientWidth = 365;
  static constexpr int kClientHeight = 197;
  static constexpr int kPanelHeight = 41;
  // Texts as designed, line breaks written "\r\n"; talvik-cli asks with them too.
  static constexpr const char* kAttention = kConfirmAttention;
  static constexpr const char* kBackupAdvice = kConfirmBackupAdvice;
  static constexpr const char* kHowToGoOn = kConfirmHowToGoOn;
  static constexpr const char* kContinueCaption = "Продолжить";
  static constexpr const char* kExplorerCaption = "Explorer";
  static constexpr const char* kCancelCaption = "Отменить";
  static constexpr const char* kSaveCopyCaption = "Сохранить копию";
};

// A program to start, detached, with its arguments; its result is ignored.
struct Command {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const Command&) const = default;
};

// What "Explorer" starts for `base_directory`. On Windows "explorer.exe"
// with the directory without its trailing backslash (but on a root): by the
// C runtime's quoting rules C:\BASE\ goes as "C:\BASE\\", which
// explorer.exe, parsing its command line its own way, takes for another
// path. Elsewhere "xdg-open" with the directory made absolute, as one
// argument, so that no shell splits it and it never reads as an option.
Command ExplorerCommand(const std::string& base_directory);
// The error when the file manager cannot be started at all, before the
// program's name.
inline constexpr const char* kNoFileManagerText = "Не удалось запустить файловый менеджер ";

// What "Сохранить копию" needs of the dialog while the copy runs, beside
// the toolkit's busy cursor and pump (BusyPort).
class SaveCopyPort {
 public:
  virtual ~SaveCopyPort() = default;
  // The tray icon's animation; a repair run may already have it on.
  virtual bool TrayAnimated() const = 0;
  virtual void SetTrayAnimated(bool on) = 0;
  // The application-wide error box, modal until it is answered.
  virtual void ShowErrorBox(const std::string& message) = 0;
  // Copies the base into a new directory beside it and returns its path,
  // or throws (talvik::Error naming the file and why). BackupBase.
  virtual std::string CopyBase(WorkingState& state, const std::string& base_directory);
};

// The copy's progress lets events run at most this many times (once per
// whole step of the base's bytes), however small the pieces are.
inline constexpr int kSaveCopyDispatchSteps = 100;

// The result codes both toolkits' modal confirmation ends with (0: not ended
// yet), and the answers they stand for: the one place where the two meet.
inline constexpr int kContinueResult = 1;
inline constexpr int kCancelResult = 2;
int ResultOf(ConfirmAnswer answer);
ConfirmAnswer AnswerOf(int result);

// "Сохранить копию": copies state.BaseDirectory with the busy cursor and
// the tray animated (and switched off again only when it was off before),
// letting events but the user's input run (BusyPort::Input::kHeld) as the
// copy reports its progress. A copy made logs
// "Копия базы сохранена: PATH" and answers ConfirmAnswer::kContinue; a failure
// shows the error box once the cursor and the tray are back, and answers
// nothing: the dialog stays open.
std::optional<ConfirmAnswer> OnSaveCopyClicked(WorkingState& state, SaveCopyPort& port,
                                               BusyPort& busy);

}  // namespace talvik::ui::common
