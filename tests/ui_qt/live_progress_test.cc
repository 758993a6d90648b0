// The windows while one big table is packed: the tray moves on and its tip
// follows the table, the windows repaint, other commands stay ignored and
// the finish button stops the run after the table in hand.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <chrono>
#include <thread>

#include "tests/ui_common/live_pack.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/speed_button.h"
#include "ui/qt/tray_animation.h"
#include "workflow/file_list.h"

namespace talvik::ui::qt {
namespace {

namespace cases = common::cases;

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

TEST_F(UiTest, WindowsStayAliveWhileOneBigTableIsPacked) {
  const auto in_base = [this](const char* name) { return InBase(name); };
  cases::WriteBigTables(in_base);
  QtProgram& program = StartProgram();
  CheckBase();
  TfFileList& window = program.file_list_window();
  ASSERT_TRUE(window.isVisible());
  ASSERT_EQ(program.file_list().GetMarkState(1), MarkState::kGrayed);
  boxes_.clear();
  TrayAnimation& tray = program.main_window().Tray();
  PaintWatch paints;
  window.TableList().viewport()->installEventFilter(&paints);

  // Every read of BIG1.DBF takes longer than a frame of the tray: each
  // progress report of the table is then due to let events run, and each
  // time the tray's timer is due for its next frame.
  const std::string big1 = InBase("BIG1.DBF");
  std::vector<cases::Moment> moments;
  cases::IoObserver observer([&](io_faults::Step step, const std::string& path) {
    if (step != io_faults::Step::kRead || path != big1 || !tray.Animated()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    moments.push_back(
        {tray.Frame(), tray.ToolTip().toStdString(), paints.painted, State().StopRequested});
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
        program.main_window().FinishButton().click();
      },
      Qt::QueuedConnection);

  window.PackButton().click();

  cases::ExpectWindowsStayedAlive(moments);
  cases::ExpectRunStoppedAfterTheFirst(in_base, program.file_list());
  // The header window came up for the table in hand without a word; the
  // windows stayed for the reminder of the pack.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, Workflow::kReindexReminder);
  EXPECT_TRUE(program.header_window().isVisible());
  EXPECT_EQ(program.header_window().windowTitle().toStdString(), big1);
  // The tray is still and silent again.
  EXPECT_FALSE(tray.Animated());
  EXPECT_EQ(tray.ToolTip(), "");
}

}  // namespace
}  // namespace talvik::ui::qt
