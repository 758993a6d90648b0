#pragma once

// The backup confirmation TfConfirm, without the dialog: asked before the
// first change to an inconsistent table of a check run. "Продолжить"
// answers kConfirmContinue (1), "Отменить" and the close box
// kConfirmCancel (2); "Explorer" opens the base directory in the desktop's
// file manager and leaves the dialog open. No button is the default or the
// cancel button: Enter presses the focused one and Esc does nothing. The
// focus starts on "Продолжить" and afterwards returns to the button that
// had it when the dialog last closed. The dialog is centred the first time
// and remembers no placement.

#include <string>
#include <vector>

namespace talvik::ui::common {

struct ConfirmDialogDesign {
  static constexpr const char* kCaption = "Требуется подтверждение";
  static constexpr int kClientWidth = 365;
  static constexpr int kClientHeight = 197;
  static constexpr int kPanelHeight = 41;
  // Texts as designed, line breaks written "\r\n".
  static constexpr const char* kAttention = "Внимание!";
  static constexpr const char* kBackupAdvice =
      "Если Вы еще не создали резервную копию базы \r\nданных, рекомендую сделать это прямо "
      "сейчас. \r\nДля этого нажмите кнопку \"Explorer\" и скопируйте базу.";
  static constexpr const char* kHowToGoOn =
      "Для продолжения исправления базы данных, нажмите\r\n\"Продолжить\". Чтобы завершить "
      "работу, не изменяя \r\nбазу, воспользуйтесь кнопкой \"Отменить\"";
  static constexpr const char* kContinueCaption = "Продолжить";
  static constexpr const char* kExplorerCaption = "Explorer";
  static constexpr const char* kCancelCaption = "Отменить";
};

// A program to start, detached, with its arguments; its result is ignored.
struct Command {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const Command&) const = default;
};

// What "Explorer" starts for `base_directory`. On Windows "explorer.exe"
// with the directory unchanged (the command line is the two joined by a
// space, the directory not quoted); elsewhere "xdg-open" with the directory
// made absolute, as one argument, so that no shell splits it and it never
// reads as an option.
Command ExplorerCommand(const std::string& base_directory);

}  // namespace talvik::ui::common
