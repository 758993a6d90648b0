/*
 * Answers the working state's confirmation question. The constructor installs a handler that calls
 * Ask and the destructor removes it, so the state and the console must outlive the object. Ask
 * tries its sources in order: a backup if BackupFirst was called, then the yes flag, then the
 * terminal.
 */
#include "cli/confirmation.h"

#include "cli/interrupt.h"
#include "cli/platform.h"
#include "cli/text.h"
#include "engine/backup.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "workflow/confirmation_text.h"

namespace talvik::cli {
namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Blanks around the word don't count: " y\r" is trimmed to "y" and accepted, while "yes please"
// and a blank line mean no.
bool IsYes(const std::string& answer) {
  const std::string word = Trimmed(answer);
  for (const char* yes : {"y", "yes", "д", "да"}) {
    if (NamesEqualIgnoringCase(word, yes)) return true;
  }
  return false;
}

Confirmation::Confirmation(bool yes, Console& console, WorkingState& state)
    : yes_(yes), console_(console), state_(state) {
  state_.SetConfirmHandler([this] { return Ask(); });
}

Confirmation::~Confirmation() { state_.SetConfirmHandler(nullptr); }

void Confirmation::BackupFirst(const std::string& target) {
  backup_ = true;
  backup_target_ = target;
}

void Confirmation::MakeBackup() {
  if (backup_made_) return;
  Progress& progress = console_.progress();
  progress.StartTask("Копия базы");
  const std::string copy = BackupBase(state_, state_.BaseDirectory, backup_target_);
  progress.EndTask();
  // Set after BackupBase returns, so a copy that throws is not taken as made and the next call
  // tries again.
  backup_made_ = true;
  state_.LogLine(kBackupSavedLine + copy);
}

ConfirmAnswer Confirmation::Ask() {
  if (backup_) {
    MakeBackup();
    // Ctrl+C while the copy was made: the copy stands, nothing is changed.
    return InterruptSignal() != 0 ? ConfirmAnswer::kCancel : ConfirmAnswer::kContinue;
  }
  if (yes_) return ConfirmAnswer::kContinue;
  if (!StdinIsTerminal()) return ConfirmAnswer::kCancel;
  const std::string& base = state_.BaseDirectory;
  console_.Prompt("\n" + std::string(kConfirmTitle) + "\n\n" + kConfirmAttention + "\n" +
                  TerminalLines(kConfirmBackupAdvice) + "\n\n" + TerminalLines(kConfirmHowToGoOn) +
                  "\n\nКаталог базы данных: " + base + "\nПродолжить? [y/N] ");
  std::string answer;
  const bool answered = ReadTerminalLine(answer);
  // Without an answer the cursor still stands after the question; the break ends that line.
  if (!answered) console_.Prompt("\n");
  return answered && IsYes(answer) ? ConfirmAnswer::kContinue : ConfirmAnswer::kCancel;
}

}  // namespace talvik::cli
