#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace talvik {

// What kind of failure an Error is, for the code that decides by it; its
// text is for the user alone.
enum class ErrorKind {
  kGeneral,             // said by its text alone
  kCannotOpen,          // "Cannot open file PATH": missing, denied, held
  kCannotCreate,        // "Cannot create file NAME"
  kIo,                  // a system call failed; system_code() says how
  kDiskFull,            // a write moved fewer bytes than asked
  kReadShort,           // a read found fewer bytes than the file ought to hold
  kNotFound,            // a directory chosen that is not there
  kNotADirectory,       // a directory chosen that is a file
  kAccessDenied,        // a directory chosen that may not be read
  kLeftAsIs,            // a table left as it was (TableLeftAsIs)
  kPutBackFailed,       // a change failed and so did putting the table back
  kConfirmationFailed,  // the backup question could not be answered
  kPackCopyBlocked,     // no copy for packing can be made in the directory
};

// The one failure type of the system. Its text is what the user is shown: the
// error box of the desktop program and talvik-cli print what() as it stands.
// Its kind, the file it names and the system's code are for code that decides
// what to do; none of them is ever read back out of the text.
// Every engine operation closes the files it opened before an Error leaves it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  Error(ErrorKind kind, std::string path, int system_code, const std::string& message)
      : std::runtime_error(message),
        kind_(kind),
        path_(std::move(path)),
        system_code_(system_code) {}

  ErrorKind kind() const noexcept { return kind_; }
  // The file or directory the failure is about; empty when it names none.
  const std::string& path() const noexcept { return path_; }
  // The system's error code (errno, GetLastError); 0 when there is none.
  int system_code() const noexcept { return system_code_; }

 private:
  ErrorKind kind_ = ErrorKind::kGeneral;
  std::string path_;
  int system_code_ = 0;
};

// A table that is to be changed is left exactly as it was, for the reason
// its text gives ("PATH: REASON"): another program opened it meanwhile, or
// what keeps other programs out cannot be had here. Not a failure of the run:
// the operation logs the text as one line and goes on with the next table.
class TableLeftAsIs : public Error {
 public:
  // `line` is one of the k...Line texts below, ": " and the reason.
  TableLeftAsIs(const std::string& path, std::string_view line);
  // Why, as the table's tip says it: the line without its ": ".
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

// The backup question could not be answered (the copy of the base it made
// failed): the whole run ends with this error, nothing more is changed.
class ConfirmationFailed : public Error {
 public:
  explicit ConfirmationFailed(const std::string& message)
      : Error(ErrorKind::kConfirmationFailed, {}, 0, message) {}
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
