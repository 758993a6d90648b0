#include "cli/progress.h"

#include "cli/platform.h"
#include "cli/text.h"
#include "engine/names.h"
#include "text/utf8_text.h"

namespace talvik::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(1000 / 6);

}  // namespace

void Progress::StartTable(int index, int count, const std::string& path) {
  if (!enabled_) return;
  index_ = index;
  count_ = count;
  name_ = FileNameOf(path);
  done_ = -1;
  total_ = 0;
  Draw();
}

void Progress::Bytes(int64_t done, int64_t total) {
  if (!enabled_) return;
  done_ = done;
  total_ = total;
  Draw();
}

void Progress::StartTask(const std::string& title) {
  if (!enabled_) return;
  task_ = title;
  done_ = -1;
  drawn_once_ = false;
  Draw();
}

void Progress::EndTask() {
  if (!enabled_) return;
  task_.clear();
  done_ = -1;
  drawn_once_ = false;
  // Before any table (a copy made before the run) there is nothing to show.
  if (count_ == 0) {
    Clear();
  } else {
    Draw();
  }
}

void Progress::Draw() {
  const auto now = std::chrono::steady_clock::now();
  if (drawn_once_ && now - last_draw_ < kRedrawInterval) return;
  drawn_once_ = true;
  last_draw_ = now;

  std::string line = !task_.empty() ? task_
                                    : "Таблица " + std::to_string(index_ + 1) + " из " +
                                          std::to_string(count_) + ": " + name_;
  if (done_ >= 0) line += "  " + ByteSize(done_) + " из " + ByteSize(total_);
  // One character short of the width, so the line never wraps.
  const std::string_view shown = FirstCharacters(line, TerminalWidth() - 1);
  const size_t characters = CharacterCount(shown);
  // Appended, not "\r" + string: GCC 12 warns falsely about the latter (-Wrestrict).
  std::string text(1, '\r');
  text += shown;
  if (characters < shown_characters_) text.append(shown_characters_ - characters, ' ');
  Write(Stream::kErr, text);
  shown_characters_ = characters;
}

void Progress::Clear() {
  if (shown_characters_ == 0) return;
  std::string text(1, '\r');
  text.append(shown_characters_, ' ');
  text += '\r';
  Write(Stream::kErr, text);
  shown_characters_ = 0;
}

}  // namespace talvik::cli
