#pragma once

// The texts of the backup question asked before the first change to an
// inconsistent table of a check run: the same words in the confirmation
// dialog and in talvik-cli. Line breaks are the dialog's, written "\r\n".

namespace talvik {

inline constexpr const char* kConfirmTitle = "Требуется подтверждение";
inline constexpr const char* kConfirmAttention = "Внимание!";
inline constexpr const char* kConfirmBackupAdvice =
    "Если Вы еще не создали резервную копию базы \r\nданных, рекомендую сделать это прямо "
    "сейчас. \r\nДля этого нажмите кнопку \"Explorer\" и скопируйте базу.";
inline constexpr const char* kConfirmHowToGoOn =
    "Для продолжения исправления базы данных, нажмите\r\n\"Продолжить\". Чтобы завершить "
    "работу, не изменяя \r\nбазу, воспользуйтесь кнопкой \"Отменить\"";

}  // namespace talvik
