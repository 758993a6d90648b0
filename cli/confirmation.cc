#include "cli/confirmation.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "cli/interrupt.h"
#include "cli/text.h"
#include "engine/names.h"
#include "engine/working_state.h"

namespace talvik::cli {
namespace {

// One line from stdin without its line break; false at the end of input or
// when an interrupt asked to stop. The wait wakes now and then to look for an
// interrupt, which may have come just before it began.
bool ReadAnswer(std::string& line) {
  line.clear();
  for (;;) {
    if (InterruptSignal() != 0) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    char c;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return !line.empty();
    if (c == '\n') return true;
    line += c;
  }
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool IsYes(const std::string& answer) {
  const std::string word = Trimmed(answer);
  for (const char* yes : {"y", "yes", "д", "да"}) {
    if (NamesEqualIgnoringCase(word, yes)) return true;
  }
  return false;
}

Confirmation::Confirmation(bool yes, Console& console) : yes_(yes), console_(console) {
  WorkingState::Instance().SetConfirmHandler([this] { return Ask(); });
}

Confirmation::~Confirmation() { WorkingState::Instance().SetConfirmHandler(nullptr); }

int Confirmation::Ask() {
  if (yes_) return kConfirmContinue;
  if (::isatty(STDIN_FILENO) != 1) return kConfirmCancel;
  const std::string& base = WorkingState::Instance().BaseDirectory;
  console_.Prompt("\n" + std::string(kConfirmTitle) + "\n\n" + kConfirmAttention + "\n" +
                  TerminalLines(kConfirmBackupAdvice) + "\n\n" + TerminalLines(kConfirmHowToGoOn) +
                  "\n\nКаталог базы данных: " + base + "\nПродолжить? [y/N] ");
  std::string answer;
  const bool answered = ReadAnswer(answer);
  if (!answered) console_.Prompt("\n");
  return answered && IsYes(answer) ? kConfirmContinue : kConfirmCancel;
}

}  // namespace talvik::cli
