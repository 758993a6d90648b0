#include "ui/common/work_progress.h"

#include <algorithm>

#include "engine/names.h"
#include "text/utf8_text.h"

namespace talvik::ui::common {
namespace {

const char* WorkName(TableWork work) {
  switch (work) {
    case TableWork::kCheck:
      return "Проверка";
    case TableWork::kRepair:
      return "Ремонт";
    case TableWork::kPack:
      return "Упаковка";
  }
  return "";
}

}  // namespace

int PercentDone(int64_t done, int64_t total) {
  if (total <= 0) return 0;
  const int64_t clamped = std::clamp<int64_t>(done, 0, total);
  // done * 100 could overflow only past 92 PB; divide first when it would.
  const int64_t percent =
      clamped <= INT64_MAX / 100 ? clamped * 100 / total : clamped / (total / 100 + 1);
  return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

std::string WorkToolTip(const TableStart& start, int percent, const std::string& last_line) {
  const std::string name = FileNameOf(start.path);
  const std::string head = std::string(WorkName(start.work)) + " ";
  const int done = std::clamp(percent, 0, 100);
  // A repair or pack has all of the table read at 100 %, and is writing it
  // out to the disk, which on a big table takes a while yet.
  const std::string how_far = done == 100 && start.work != TableWork::kCheck
                                  ? std::string(kWritingToDisk)
                                  : std::to_string(done) + " %";
  std::string tail =
      " — " + std::to_string(start.place) + " из " + std::to_string(start.of) + ", " + how_far;
  if (!last_line.empty()) tail += "\n" + last_line;
  const size_t room = kTrayToolTipMaxCharacters - CharacterCount(head) - CharacterCount(tail);
  if (CharacterCount(name) <= room) return head + name + tail;
  return head + std::string(FirstCharacters(name, room - 1)) + "…" + tail;
}

DispatchPacer::DispatchPacer(Clock clock, std::chrono::milliseconds interval)
    : clock_(std::move(clock)), interval_(interval) {}

void DispatchPacer::Restart() { last_ = clock_(); }

bool DispatchPacer::Due() {
  const auto now = clock_();
  if (now - last_ < interval_) return false;
  last_ = now;
  return true;
}

}  // namespace talvik::ui::common
