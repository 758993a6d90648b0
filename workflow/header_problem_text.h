#pragma once

// Why a table's header cannot be trusted, in words for people: the same
// words in the command-line program and in the desktop windows.

#include "engine/dbf_header.h"

namespace talvik {

// A table of the right length whose last byte is not the end mark.
inline constexpr const char* kNoEndMarkText = "нет признака конца файла";

// The remark on field descriptors that disagree with the record length of a
// header that is otherwise sound.
inline constexpr const char* kDescriptorRemark = "описания полей не сходятся с размером записи";

// "число записей отрицательно", ...; "" for kNone.
inline const char* HeaderProblemText(HeaderProblem problem) {
  switch (problem) {
    case HeaderProblem::kFileTooShort:
      return "файл короче 32 байт";
    case HeaderProblem::kHeaderLengthTooSmall:
      return "размер заголовка меньше 32";
    case HeaderProblem::kHeaderCutsDescriptors:
      return "размер заголовка не доходит до конца описаний полей";
    case HeaderProblem::kHeaderBeyondFile:
      return "размер заголовка больше длины файла";
    case HeaderProblem::kZeroRecordLength:
      return "размер записи равен 0";
    case HeaderProblem::kNegativeRecordCount:
      return "число записей отрицательно";
    case HeaderProblem::kTableTooLarge:
      return "файл длиннее 2 ГБ";
    case HeaderProblem::kDescriptorMismatch:
      return kDescriptorRemark;
    case HeaderProblem::kHeaderOverRecords:
      return "размер заголовка заходит за конец описаний полей";
    case HeaderProblem::kNone:
      break;
  }
  return "";
}

}  // namespace talvik
