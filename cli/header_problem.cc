/*
 * Turns a header problem into a fixed key by one switch, with no state behind it.
 */
#include "cli/header_problem.h"

namespace talvik::cli {

const char* HeaderProblemKey(HeaderProblem problem) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new problem that has no key yet.
  switch (problem) {
    case HeaderProblem::kFileTooShort:
      return "fileTooShort";
    case HeaderProblem::kHeaderLengthTooSmall:
      return "headerLengthTooSmall";
    case HeaderProblem::kHeaderCutsDescriptors:
      return "headerCutsDescriptors";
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
    case HeaderProblem::kHeaderOverRecords:
      return "headerOverRecords";
    case HeaderProblem::kNone:
      break;
  }
  return "";
}

}  // namespace talvik::cli
