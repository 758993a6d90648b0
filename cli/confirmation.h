#pragma once

// The backup question that RepairFile asks before the first change to an
// inconsistent table of a check run, answered from the command line:
// "Продолжить" with --yes; on a terminal the question is shown and answered
// y or n (anything but yes declines); without a terminal it is declined, so
// a script that did not say --yes changes nothing.

#include <string>

#include "cli/console.h"
#include "engine/working_state.h"

namespace talvik::cli {

// The confirmation dialog's texts, line breaks as the dialog has them.
inline constexpr const char* kConfirmTitle = "Требуется подтверждение";
inline constexpr const char* kConfirmAttention = "Внимание!";
inline constexpr const char* kConfirmBackupAdvice =
    "Если Вы еще не создали резервную копию базы \r\nданных, рекомендую сделать это прямо "
    "сейчас. \r\nДля этого нажмите кнопку \"Explorer\" и скопируйте базу.";
inline constexpr const char* kConfirmHowToGoOn =
    "Для продолжения исправления базы данных, нажмите\r\n\"Продолжить\". Чтобы завершить "
    "работу, не изменяя \r\nбазу, воспользуйтесь кнопкой \"Отменить\"";

// Installs the answer as the working state's confirmation handler for as
// long as the object lives.
class Confirmation {
 public:
  Confirmation(bool yes, Console& console, WorkingState& state);
  ~Confirmation();
  Confirmation(const Confirmation&) = delete;
  Confirmation& operator=(const Confirmation&) = delete;

 private:
  int Ask();

  bool yes_;
  Console& console_;
  WorkingState& state_;
};

// True for the answers that mean yes: y, yes, д, да in any case.
bool IsYes(const std::string& answer);

}  // namespace talvik::cli
