// The windows while one table is worked on: the tray's tip, the pace of the
// dispatches, and the tray's frames as a long table goes by.

#include "ui/common/work_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/ui_common/fakes.h"
#include "text/utf8_text.h"
#include "ui/common/desktop_port.h"
#include "ui/common/tray.h"

namespace talvik::ui::common {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

TableStart Start(TableWork work, const std::string& path, int place, int of) {
  TableStart start;
  start.work = work;
  start.path = path;
  start.place = place;
  start.of = of;
  return start;
}

TEST(WorkProgressTest, PercentIsRoundedDownAndBounded) {
  struct Case {
    int64_t done, total;
    int percent;
  };
  const Case cases[] = {
      {0, 100, 0},
      {45, 100, 45},
      {999, 1000, 99},
      {1000, 1000, 100},
      {7, 0, 0},
      {5, -1, 0},
      {-3, 10, 0},
      {12, 10, 100},
      {int64_t{1} << 40, (int64_t{1} << 40) * 2, 50},
      {INT64_MAX - 1, INT64_MAX, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentDone(c.done, c.total), c.percent) << c.done << "/" << c.total;
  }
}

TEST(WorkProgressTest, TipSaysTheWorkTheTablePlaceAndPercent) {
  const std::string long_name = std::string(200, 'X') + ".DBF";
  struct Case {
    TableStart start;
    int percent;
    std::string tip;
  };
  const Case cases[] = {
      {Start(TableWork::kPack, "/base/SC12.DBF", 3, 8), 45, "Упаковка SC12.DBF — 3 из 8, 45 %"},
      {Start(TableWork::kCheck, "/base/1SJOURN.DBF", 1, 40), 0,
       "Проверка 1SJOURN.DBF — 1 из 40, 0 %"},
      {Start(TableWork::kRepair, "/home/ann/Бухгалтерия/Справочник.dbf", 2, 2), 100,
       "Ремонт Справочник.dbf — 2 из 2, запись на диск"},
      {Start(TableWork::kPack, "/base/SC12.DBF", 1, 1), 140,
       "Упаковка SC12.DBF — 1 из 1, запись на диск"},
      {Start(TableWork::kCheck, "/base/SC12.DBF", 1, 1), 100, "Проверка SC12.DBF — 1 из 1, 100 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(WorkToolTip(c.start, c.percent), c.tip);

  // A name too long for the notification area is cut short, the rest kept.
  const std::string tip = WorkToolTip(Start(TableWork::kPack, "/b/" + long_name, 3, 8), 45);
  EXPECT_TRUE(tip.starts_with("Упаковка XXX")) << tip;
  EXPECT_TRUE(tip.ends_with("X… — 3 из 8, 45 %")) << tip;
  EXPECT_EQ(CharacterCount(tip), kTrayToolTipMaxCharacters);
  // A last line takes its room from the name too.
  const std::string ending =
      WorkToolTip(Start(TableWork::kPack, "/b/" + long_name, 3, 8), 45, "Конец после таблицы.");
  EXPECT_TRUE(ending.ends_with("X… — 3 из 8, 45 %\nКонец после таблицы.")) << ending;
  EXPECT_EQ(CharacterCount(ending), kTrayToolTipMaxCharacters);
}

TEST(WorkProgressTest, PacerIsDueOnceTheIntervalHasRunOut) {
  TimePoint now{};
  DispatchPacer pacer([&now] { return now; });
  std::vector<int> due_at;
  for (int ms = 0; ms <= 200; ms += 10) {
    now = TimePoint{} + milliseconds(ms);
    if (ms == 120) pacer.Restart();
    if (pacer.Due()) due_at.push_back(ms);
  }
  EXPECT_EQ(due_at, (std::vector<int>{50, 100, 170}));
}

// The toolkit's part, played on a clock the test moves: dispatching runs the
// tray's 150 ms timer the way an event loop does (a timer that is due fires
// once, and its next turn stays on its beat unless that is already past).
class FakeToolkit : public RecordedBusy, public DesktopWorkflowPort {
 public:
  FakeToolkit(MessageBoxPort& boxes, TimePoint& now)
      : DesktopWorkflowPort(boxes, *this, [&now] { return now; }), now_(now) {
    on_dispatch = [this] { Tick(); };
  }
  void Tick() {
    if (!tray.Animated() || now_ < next_tick_) return;
    tray.AdvanceFrame();
    ++frames;
    next_tick_ += kTick;
    if (next_tick_ <= now_) next_tick_ = now_ + kTick;
  }
  void StartTimer() { next_tick_ = now_ + kTick; }

  static constexpr milliseconds kTick{TrayFrames::kFrameIntervalMs};
  TrayFrames tray;
  int frames = 0;

 private:
  TimePoint& now_;
  TimePoint next_tick_{};
};

TEST(WorkProgressTest, ALongTableKeepsTheTrayMovingAndItsTipCurrent) {
  RecordedBoxes boxes;
  TimePoint now{};
  FakeToolkit port(boxes, now);
  std::vector<std::string> tips;
  port.Attach({[&port](bool on) {
                 port.tray.SetAnimated(on);
                 if (on) port.StartTimer();
               },
               nullptr, [&tips](const std::string& tip) { tips.push_back(tip); }, nullptr,
               nullptr});

  // Nothing in hand: progress reports (from anywhere else) let nothing run.
  now += milliseconds(500);
  port.TableProgress(1, 2);
  EXPECT_EQ(port.dispatches, 0);

  // A pack of 3 s: 1 MiB every 7 ms.
  port.WorkStarted();
  port.FileStarted(Start(TableWork::kPack, "/base/SC12.DBF", 1, 1));
  const int64_t total = 430;
  for (int64_t done = 1; done <= total; ++done) {
    now += milliseconds(7);
    port.TableProgress(done, total);
  }
  const int ticks = 430 * 7 / 150;
  EXPECT_LE(port.dispatches, 430 * 7 / 50);
  EXPECT_GE(port.dispatches, 430 * 7 / 56);
  EXPECT_GE(port.frames * 100, ticks * 80) << port.frames << " frames of " << ticks;
  EXPECT_LE(port.frames, ticks);
  ASSERT_GE(tips.size(), 10u);
  EXPECT_EQ(tips.front(), "Упаковка SC12.DBF — 1 из 1, 0 %");
  EXPECT_EQ(tips[1], "Упаковка SC12.DBF — 1 из 1, 1 %");
  EXPECT_TRUE(tips.back().starts_with("Упаковка SC12.DBF — 1 из 1, 9")) << tips.back();

  // The tables are done: the tip goes, and reports run nothing.
  port.TablesDone();
  EXPECT_EQ(tips.back(), "");
  const int dispatches = port.dispatches;
  now += milliseconds(500);
  port.TableProgress(1, 2);
  EXPECT_EQ(port.dispatches, dispatches);
}

}  // namespace
}  // namespace talvik::ui::common
