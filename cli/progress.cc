#include "cli/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "cli/text.h"
#include "engine/names.h"

namespace talvik::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(1000 / 6);

size_t TerminalWidth() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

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

void Progress::Draw() {
  const auto now = std::chrono::steady_clock::now();
  if (drawn_once_ && now - last_draw_ < kRedrawInterval) return;
  drawn_once_ = true;
  last_draw_ = now;

  std::string line =
      "Таблица " + std::to_string(index_ + 1) + " из " + std::to_string(count_) + ": " + name_;
  if (done_ >= 0) line += "  " + ByteSize(done_) + " из " + ByteSize(total_);
  // One character short of the width, so the line never wraps.
  const std::string_view shown = FirstCharacters(line, TerminalWidth() - 1);
  const size_t characters = CharacterCount(shown);
  std::string text = "\r" + std::string(shown);
  if (characters < shown_characters_) text.append(shown_characters_ - characters, ' ');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  shown_characters_ = characters;
}

void Progress::Clear() {
  if (shown_characters_ == 0) return;
  const std::string text = "\r" + std::string(shown_characters_, ' ') + "\r";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  shown_characters_ = 0;
}

}  // namespace talvik::cli
