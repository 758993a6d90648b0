#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace talvik {

// The one failure type of the system. Its text is what the user is shown: the
// error box of the desktop program and talvik-cli print what() as it stands.
// Every engine operation closes the files it opened before an Error leaves it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A table that is to be changed is left exactly as it was, for the reason
// its text gives ("PATH: ..."): another program opened it meanwhile, or what
// keeps other programs out cannot be had here. Not a failure of the run: the
// operation logs the text as one line and goes on with the next table.
class TableLeftAsIs : public Error {
 public:
  using Error::Error;
};

// The backup question could not be answered (the copy of the base it made
// failed): the whole run ends with this error, nothing more is changed.
class ConfirmationFailed : public Error {
 public:
  using Error::Error;
};

// The reasons of TableLeftAsIs, after the table's path.
inline constexpr const char* kOpenedElsewhereLine =
    ": таблица открыта другой программой, не изменена";
inline constexpr const char* kUnguardedLine =
    ": нельзя проверить, открыта ли таблица другой программой: запустите от владельца таблицы";
inline constexpr const char* kLinkedTableLine = ": Символическая ссылка, таблица не изменена";
inline constexpr const char* kReadOnlyTableLine =
    ": таблица только для чтения (атрибут файла), не изменена";
inline constexpr const char* kOwnerNotKeptLine =
    ": упакованная таблица не сохранила бы владельца и группу: запустите от владельца таблицы";

// "Cannot open file %s": a table that is missing, not a regular file, not
// accessible, or held by another program.
[[noreturn]] void ThrowCannotOpen(const std::string& path);

// "Cannot create file %s", naming the file as the caller shows it.
[[noreturn]] void ThrowCannotCreate(const std::string& shown_name);

// An I/O step failed with the system's error code `code`. The text is the
// system's own for that code ("File not found", "File access denied",
// "Disk full", "I/O error %d", ...) after the file's path: "PATH: TEXT".
[[noreturn]] void ThrowIoError(const std::string& path, int code);

// A write moved fewer bytes than asked: "PATH: Disk full".
[[noreturn]] void ThrowDiskFull(const std::string& path);

// A read found fewer bytes than the file ought to hold (it changed under the
// lock, or the disk lies): "PATH: Disk read error". The same on every platform.
[[noreturn]] void ThrowReadError(const std::string& path);

// A change of the table at `path` failed with `failure`, and putting the
// table back as it was failed too, with `put_back`: both are said, for the
// table may be left half changed. "FAILURE; PATH: не удалось вернуть таблицу
// в прежнее состояние (PUT_BACK), она может быть изменена не полностью".
[[nodiscard]] Error PutBackFailed(const std::string& path, const std::exception& failure,
                                  const std::string& put_back);

// The failures of choosing a directory, with the same texts on every
// platform: "PATH: File not found", "PATH: Invalid filename" (not a
// directory), "PATH: File access denied".
enum class PathFault { kNotFound, kNotADirectory, kAccessDenied };
[[noreturn]] void ThrowPathError(const std::string& path, PathFault fault);

// The text of a system error code, without the file name.
std::string IoErrorText(int code);

// An error's message as the user is shown it (the desktop program's error
// box, talvik-cli's error line): "." appended when its last character sorts
// after "." (every letter, digit and non-ASCII character does; "-", ")" and
// "." itself do not).
std::string WithFinalPeriod(std::string_view message);

}  // namespace talvik
