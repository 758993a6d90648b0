#pragma once

// A copy of a whole base, made before anything in it is changed: every
// regular file of the base directory and of its subdirectories, into a new
// directory beside it or one the caller names. The base itself is only read.

#include <ctime>
#include <string>

#include "engine/working_state.h"

namespace talvik {

// The line a front end logs once a copy is made, followed by its path.
inline constexpr const char* kBackupSavedLine = "Копия базы сохранена: ";

// Where a copy made at `local_time` goes when the caller names no directory:
// beside the base, "<base>.копия-YYYY-MM-DD-HHMMSS".
std::string DefaultBackupPath(const std::string& base_directory, const std::tm& local_time);

// Copies the base `base_directory` into `target`, or when that is empty into
// DefaultBackupPath at the current local time, and returns the copy's path.
//   1. What is to be copied is listed first: regular files and directories,
//      links not followed; anything else (a link, a FIFO) is left out with
//      one log line. The target must not exist nor lie inside the base, and
//      its file system must have room for every byte.
//      Copies that an earlier run left unfinished beside it are named, one
//      log line each.
//   2. The copy is made under the target's name followed by
//      kUnfinishedBackupSuffix, which says what it is should the run be
//      killed: that directory is created new, then its directories, then
//      each file through the platform's fast copy; progress goes to the
//      state's listener as bytes of the whole base, after each piece.
//   3. Everything is flushed to the disk: files, directories, the target.
//   4. Each copy is compared with its original: the lengths, and the header
//      of every table (a *.DBF name), byte for byte.
//   5. Only then does the copy get the target's name.
// Any failure removes whatever of the copy was made and leaves one
// talvik::Error naming the file (or the directory) and why. Tables that
// another program holds are copied as long as they can be read; one that
// cannot be opened for reading is "Cannot open file PATH".
std::string BackupBase(WorkingState& state, const std::string& base_directory,
                       const std::string& target = {});
// The same, the default target named by `local_time`.
std::string BackupBase(WorkingState& state, const std::string& base_directory,
                       const std::string& target, const std::tm& local_time);

// The failures of a backup that are its own.
inline constexpr const char* kBackupTargetExists = "Папка для копии уже существует: ";
inline constexpr const char* kBackupTargetInside = "Папка для копии не может лежать внутри базы: ";
inline constexpr const char* kBackupDiffers = "Копия не совпадает с оригиналом: ";
// "Недостаточно места на диске для копии: нужно N МБ, свободно M МБ"
std::string NoRoomForBackupMessage(int64_t needed_bytes, int64_t free_bytes);
// What a copy is called until it is complete, after the target's name.
inline constexpr const char* kUnfinishedBackupSuffix = ".незавершенная";
// The line of an unfinished copy that an earlier run left, after its path.
inline constexpr const char* kUnfinishedBackupLine =
    ": копия базы не закончена (работа была прервана), восстанавливать из нее нельзя; "
    "удалите ее";
// The line of each of two entries listed under one name, after the path.
inline constexpr const char* kBackupIndistinctLine =
    ": Не скопировано: в папке два файла под этим именем (в их именах есть знаки, которых нет "
    "в Windows)";
// The line of an entry left out, after its path.
inline constexpr const char* kBackupSkippedLine = ": Не скопировано: ссылка или особый файл";

}  // namespace talvik
