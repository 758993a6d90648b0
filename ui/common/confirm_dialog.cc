/*
 * Turns the confirmation dialog's result codes into answers and back, and runs the backup copy
 * started from the dialog. The copy saves the tray state and progress listener, sets its own,
 * calls the port's CopyBase, then puts everything back before it reports success or failure.
 */
#include "ui/common/confirm_dialog.h"

#include <cstdint>

#include "engine/backup.h"
#include "engine/working_state.h"
#include "ui/common/handlers.h"

namespace talvik::ui::common {

int ResultOf(ConfirmAnswer answer) {
  return answer == ConfirmAnswer::kContinue ? kContinueResult : kCancelResult;
}

ConfirmAnswer AnswerOf(int result) {
  // Any code but kContinueResult counts as a cancel, so 0 (not ended yet) does too.
  return result == kContinueResult ? ConfirmAnswer::kContinue : ConfirmAnswer::kCancel;
}

std::string SaveCopyPort::CopyBase(WorkingState& state, const std::string& base_directory) {
  return BackupBase(state, base_directory);
}

std::optional<ConfirmAnswer> OnSaveCopyClicked(WorkingState& state, SaveCopyPort& port,
                                               BusyPort& busy) {
  const bool was_animated = port.TrayAnimated();
  busy.BeginBusyCursor();
  if (!was_animated) port.SetTrayAnimated(true);
  // Starts at -1 so that the first report, step 0, dispatches as well.
  int64_t steps_dispatched = -1;
  // The copy's own listener stands in for the program's until it is done.
  WorkingState::ProgressListener program_listener = state.progress_listener();
  state.SetProgressListener([&](int64_t done, int64_t total) {
    const int64_t step = total > 0 ? done * kSaveCopyDispatchSteps / total : 0;
    if (step == steps_dispatched) return;
    steps_dispatched = step;
    busy.DispatchPendingEvents(BusyPort::Input::kHeld);
  });
  std::string copy;
  const std::optional<std::string> failure =
      FailureOf([&] { copy = port.CopyBase(state, state.BaseDirectory); });
  // The copy's listener refers to locals of this function, so it must be replaced before either
  // return.
  state.SetProgressListener(std::move(program_listener));
  busy.EndBusyCursor();
  if (!was_animated) port.SetTrayAnimated(false);
  if (failure) {
    port.ShowErrorBox(*failure);
    return std::nullopt;
  }
  state.LogLine(kBackupSavedLine + copy);
  return ConfirmAnswer::kContinue;
}

}  // namespace talvik::ui::common
