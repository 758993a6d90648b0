#include "engine/working_state.h"

#include <algorithm>

#include "engine/names.h"
#include "text/escaping.h"

namespace talvik {

void WorkingState::LogLine(const std::string& text) {
  // A line is one line, whatever a table's name holds.
  const std::string& line = log_.emplace_back(EscapeControlCharacters(text));
  // A listener may add or remove listeners; walk a copy.
  const auto listeners = listeners_;
  for (const auto& [token, listener] : listeners) listener(line);
}

int WorkingState::AddLogListener(LogListener listener) {
  listeners_.emplace_back(next_token_, std::move(listener));
  return next_token_++;
}

void WorkingState::RemoveLogListener(int token) {
  std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace talvik
