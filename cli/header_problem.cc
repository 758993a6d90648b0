#include "cli/header_problem.h"

namespace talvik::cli {

const char* HeaderProblemText(HeaderProblem problem) {
  switch (problem) {
    case HeaderProblem::kFileTooShort:
      return "файл короче 32 байт";
    case HeaderProblem::kHeaderLengthTooSmall:
      return "размер заголовка меньше 32";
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
    case HeaderProblem::kNone:
      break;
  }
  return "";
}

const char* HeaderProblemKey(HeaderProblem problem) {
  switch (problem) {
    case HeaderProblem::kFileTooShort:
      return "fileTooShort";
    case HeaderProblem::kHeaderLengthTooSmall:
      return "headerLengthTooSmall";
    case HeaderProblem::kHeaderBeyondFile:
      return "headerBeyondFile";
    case HeaderProblem::kZeroRecordLength:
      return "zeroRecordLength";
    case HeaderProblem::kNegativeRecordCount:
      return "negativeRecordCount";
    case HeaderProblem::kTableTooLarge:
      return "tableTooLarge";
    case HeaderProblem::kDescriptorMismatch:
      return "descriptorMismatch";
    case HeaderProblem::kNone:
      break;
  }
  return "";
}

}  // namespace talvik::cli
