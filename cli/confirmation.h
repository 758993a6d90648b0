#pragma once

// The backup question that RepairFile asks before the first change to an
// inconsistent table of a check run, answered from the command line:
// "Продолжить" with --yes; on a terminal the question is shown and answered
// y or n (anything but yes declines); without a terminal it is declined, so
// a script that did not say --yes changes nothing. With --backup the program
// makes the copy itself the first time the question comes, and then answers
// "Продолжить"; a copy that fails ends the run with its talvik::Error before
// anything is changed.

#include <string>

#include "cli/console.h"
#include "engine/working_state.h"

namespace talvik::cli {

// Installs the answer as the working state's confirmation handler for as
// long as the object lives.
class Confirmation {
 public:
  Confirmation(bool yes, Console& console, WorkingState& state);
  ~Confirmation();
  Confirmation(const Confirmation&) = delete;
  Confirmation& operator=(const Confirmation&) = delete;

  // Answers the question with a copy of the base, into `target` or, when it
  // is empty, beside the base.
  void BackupFirst(const std::string& target);
  // Makes the copy now, unless it is made already, and logs where it went.
  // Throws the copy's talvik::Error.
  void MakeBackup();

 private:
  ConfirmAnswer Ask();

  bool yes_;
  Console& console_;
  WorkingState& state_;
  bool backup_ = false;
  std::string backup_target_;
  bool backup_made_ = false;
};

// True for the answers that mean yes: y, yes, д, да in any case.
bool IsYes(const std::string& answer);

}  // namespace talvik::cli
