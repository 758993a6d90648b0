// The windows while one big table is packed: the tray moves on and its tip
// follows the table, the windows repaint, other commands stay ignored and
// the finish button stops the run after the table in hand.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <chrono>
#include <thread>

#include "engine/io_faults.h"
#include "sample/dbf_builder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/speed_button.h"
#include "ui/qt/tray_animation.h"
#include "workflow/file_list.h"

namespace talvik::ui {
namespace {

using sample::TableBuilder;

// Notes that a widget painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// What the windows looked like as the pack read one piece of the table.
struct Moment {
  int frame;
  QString tip;
  bool painted;
  bool stop_requested;
};

class IoObserver {
 public:
  explicit IoObserver(std::function<void(io_faults::Step, const std::string&)> observer) {
    io_faults::SetObserver(std::move(observer));
  }
  ~IoObserver() { io_faults::SetObserver(nullptr); }
  IoObserver(const IoObserver&) = delete;
  IoObserver& operator=(const IoObserver&) = delete;
};

TEST_F(UiTest, WindowsStayAliveWhileOneBigTableIsPacked) {
  // Two tables of about 6 MiB, every other record deleted: six pieces each.
  for (const char* name : {"BIG1.DBF", "BIG2.DBF"}) {
    TableBuilder().WithRecordLength(1000).WithRecords(6000).WithEveryDeleted(2).WriteTo(
        InBase(name));
  }
  Program& program = StartProgram();
  CheckBase();
  TfFileList& window = program.fFileList();
  ASSERT_TRUE(window.isVisible());
  ASSERT_EQ(program.file_list().GetMarkState(1), Grayed);
  boxes_.clear();
  TrayAnimation& tray = program.fCure().Tray();
  PaintWatch paints;
  window.TableList().viewport()->installEventFilter(&paints);

  // Every read of BIG1.DBF takes longer than a frame of the tray: each
  // progress report of the table is then due to let events run, and each
  // time the tray's timer is due for its next frame.
  const std::string big1 = InBase("BIG1.DBF");
  std::vector<Moment> moments;
  IoObserver observer([&](io_faults::Step step, const std::string& path) {
    if (step != io_faults::Step::kRead || path != big1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    moments.push_back({tray.Frame(), tray.ToolTip(), paints.painted, State().StopRequested});
    paints.painted = false;
    window.TableList().viewport()->update();
  });
  // The user, as soon as events run: mark all, scan again, then finish.
  QMetaObject::invokeMethod(
      &window,
      [&] {
        window.MarkAllButton().click();
        window.ScanAndMarkButton().click();
        // The header of the table in hand: what the scan measured of it.
        window.TableList().setCurrentIndex(window.model().index(0, 0));
        window.HeaderButton().click();
        program.fCure().FinishButton().click();
      },
      Qt::QueuedConnection);

  window.PackButton().click();

  ASSERT_GE(moments.size(), 6u);
  int new_frames = 0;
  int painted = 0;
  int stop_seen_at = -1;
  for (size_t i = 1; i < moments.size(); ++i) {
    new_frames += moments[i].frame != moments[i - 1].frame ? 1 : 0;
    painted += moments[i].painted ? 1 : 0;
    if (stop_seen_at < 0 && moments[i].stop_requested) stop_seen_at = static_cast<int>(i);
  }
  // A new frame after each of the table's first five pieces, and a repaint.
  EXPECT_GE(new_frames, 5);
  EXPECT_GE(painted, 4);
  // The finish button was pressed while the table was read, not after it.
  EXPECT_GT(stop_seen_at, 0);
  EXPECT_LT(stop_seen_at, static_cast<int>(moments.size()) - 1);

  // The tip: the table, its place in the run, how far it is.
  EXPECT_EQ(moments.front().tip, "Упаковка BIG1.DBF — 1 из 2, 0 %");
  int last_percent = 0;
  int tips_within = 0;
  for (const Moment& moment : moments) {
    ASSERT_TRUE(moment.tip.startsWith("Упаковка BIG1.DBF — 1 из 2, ")) << moment.tip.toStdString();
    const int percent = moment.tip.section(u' ', -2, -2).toInt();
    EXPECT_GE(percent, last_percent);
    tips_within += percent > 0 && percent < 100 ? 1 : 0;
    last_percent = percent;
  }
  EXPECT_GE(tips_within, 4);

  // BIG1 was packed; the run stopped after it: BIG2 untouched and still
  // Grayed (mark all was ignored while the run worked, and so was the scan).
  EXPECT_EQ(sample::ReadFile(big1).size(),
            TableBuilder().WithRecordLength(1000).WithRecords(3000).Bytes().size());
  EXPECT_EQ(program.file_list().GetMarkState(0), Unmarked);
  EXPECT_EQ(program.file_list().GetMarkState(1), Grayed);
  EXPECT_EQ(sample::ReadFile(InBase("BIG2.DBF")).size(),
            TableBuilder().WithRecordLength(1000).WithRecords(6000).Bytes().size());
  // The header window came up for the table in hand without a word.
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(program.fHeaderInfo().isVisible());
  EXPECT_EQ(program.fHeaderInfo().windowTitle().toStdString(), big1);
  // The tray is still and silent again.
  EXPECT_FALSE(tray.Animated());
  EXPECT_EQ(tray.ToolTip(), "");
}

}  // namespace
}  // namespace talvik::ui
