// The texts of the system's error codes on Windows (IoErrorText, error.h):
// the ones the users of the 7.x bases know.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "engine/error.h"

namespace talvik {

// Takes Win32 codes, as GetLastError gives them, not errno values: 5 is ERROR_ACCESS_DENIED here
// but EIO on Linux, where the POSIX version answers "I/O error 5".
std::string IoErrorText(int code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return "File not found";
    // A missing folder lands here, not under "File not found"; on POSIX, ENOENT covers both cases.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_ACCESS_DENIED:
      return "File access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "Disk full";
    // What the system says in its own words, for the codes met on the way.
    case ERROR_SHARING_VIOLATION:
      // Kept apart from ERROR_ACCESS_DENIED: the open clashes with another handle's share mode, so
      // it can succeed once that handle is closed.
      return "файл открыт другой программой";
    case ERROR_LOCK_VIOLATION:
      return "часть файла заблокирована другой программой";
    // Windows reports a taken name by either code, depending on the call: CreateFile with
    // CREATE_NEW gives the first, CreateDirectory the second.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "файл с таким именем уже есть";
    case ERROR_WRITE_PROTECT:
      return "диск защищен от записи";
    case ERROR_NOT_READY:
      return "устройство не готово";
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return "ошибка диска";
    case ERROR_NOT_SAME_DEVICE:
      return "файл на другом диске";
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "сетевой путь не найден";
    case ERROR_BAD_DEV_TYPE:
      return "сетевой путь указан неверно";
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_UNREACHABLE:
      return "сетевой ресурс недоступен";
    case ERROR_NETWORK_ACCESS_DENIED:
      return "нет доступа к сетевому ресурсу";
    case ERROR_DIR_NOT_EMPTY:
      return "папка не пуста";
    // Windows gives this code when a file is truncated while a mapped view of it is open.
    case ERROR_USER_MAPPED_FILE:
      return "файл отображен в память другой программой";
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return "файловая система не поддерживает это действие";
    default:
      // The number keeps an unlisted code identifiable: 6 gives "I/O error 6".
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace talvik
