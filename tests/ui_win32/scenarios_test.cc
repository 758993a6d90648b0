// The scenarios both ports share (tests/ui_scenarios), run here over the
// Win32 program under Wine: the driver reads and drives the real windows
// through their messages.

#include "tests/ui_scenarios/check_run_scenarios.h"
#include "tests/ui_scenarios/log_window_scenarios.h"
#include "tests/ui_scenarios/program_driver.h"
#include "tests/ui_win32/dialogs_fixture.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/busy_cursor.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/main_window.h"

namespace talvik::ui::win32 {
namespace {

using scenarios::BoxShown;
using scenarios::Row;
using scenarios::Window;

// Runs scenario suites written once against an abstract driver over the real Win32 windows. The
// driver class is at once the test fixture and the driver interface: calls about state, base and
// settings go on to the fixture or the program's own objects, while window calls find their handle
// through HwndOf and then use Win32. File rows are read back from the list view, with MarkOfImage
// turning check images into marks. Methods that go through program_ need StartProgram first.
MarkState MarkOfImage(int image) {
  for (const MarkState mark : {MarkState::kUnmarked, MarkState::kMarked, MarkState::kGrayed}) {
    if (TfFileList::CheckImageOf(mark) == image) return mark;
  }
  // Fails the test without leaving it, so a mark must still be returned.
  ADD_FAILURE() << "no mark shows as check image " << image;
  return MarkState::kUnmarked;
}

class Win32ScenarioDriver : public Win32UiTest, public scenarios::ProgramDriver {
 public:
  // The name exists in both bases and here, so the fixture's version is named in full; an
  // unqualified call would find this override and recurse without end.
  void StartProgram() override { Win32UiTest::StartProgram(); }
  WorkingState& State() override { return Win32UiTest::State(); }
  FileList& Files() override { return program_->file_list(); }
  Workflow& Flow() override { return program_->workflow(); }
  void MakeBase() override { Win32UiTest::MakeBase(); }
  std::string BasePath() const override { return Win32UiTest::BasePath(); }
  void CheckBase() override { Win32UiTest::CheckBase(); }

  std::optional<std::string> Stored(const std::string& section, const std::string& name) override {
    return Win32UiTest::Stored(section, name);
  }

  bool IsVisible(Window window) override { return IsWindowVisible(HwndOf(window)) != FALSE; }
  bool IsActive(Window window) override { return GetActiveWindow() == HwndOf(window); }
  void Activate(Window window) override { SetForegroundWindow(HwndOf(window)); }
  std::string Caption(Window window) override { return Text(HwndOf(window)); }
  common::Rect Place(Window window) override {
    RECT place{};
    GetWindowRect(HwndOf(window), &place);
    // RECT holds edges, Rect a corner and a size: edges 500, 100, 800, 450 become 500, 100, 300,
    // 350.
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
  }
  void MoveTo(Window window, const common::Rect& place) override {
    SetWindowPos(HwndOf(window), nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER);
  }
  // Sent, not posted: the window has handled WM_CLOSE when this returns.
  void Close(Window window) override { SendMessageW(HwndOf(window), WM_CLOSE, 0, 0); }

  std::vector<std::string> LogLines() override { return program_->log_window().Lines(); }
  int LogScreenLines() override {
    // Counts lines as the control breaks them, so a wrapped log line counts more than once.
    return static_cast<int>(SendMessageW(program_->log_window().LogText(), EM_GETLINECOUNT, 0, 0));
  }
  void ScrollLogToTop() override {
    SendMessageW(program_->log_window().LogText(), WM_VSCROLL, SB_TOP, 0);
  }
  // The text is scrolled to its end: its last screen line is in view.
  bool LogShowsItsLastLine() override {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    if (!GetScrollInfo(program_->log_window().LogText(), SB_VERT, &bar)) return true;  // no bar
    // With nMax 99 and nPage 10, position 90 gives 100 > 99, the end; position 89 gives 99, one
    // line short.
    return bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
  }

  std::vector<Row> FileRows() override {
    const HWND view = program_->file_list_window().TableList();
    const std::vector<std::string> names = ListViewRowNames(view);
    const std::vector<int> images = ListViewCheckImages(view);
    std::vector<Row> rows;
    for (size_t row = 0; row < names.size() && row < images.size(); ++row) {
      rows.push_back({names[row], MarkOfImage(images[row])});
    }
    return rows;
  }

  std::vector<BoxShown> Boxes() override {
    std::vector<BoxShown> shown;
    for (const BoxSeen& seen : boxes_) {
      // Tray and cursor come from the record of each box, not from their state now.
      shown.push_back({seen.is_confirm,
                       {seen.caption, seen.icon, seen.text},
                       seen.tray_animated,
                       seen.busy_cursor});
    }
    return shown;
  }
  bool TrayAnimated() override { return program_->main_window().Tray().Animated(); }
  // Without win32:: this would call itself.
  bool BusyCursorShown() override { return win32::BusyCursorShown(); }

 private:
  HWND HwndOf(Window window) {
    switch (window) {
      case Window::kMain:
        return program_->main_window().hwnd();
      case Window::kLog:
        return program_->log_window().hwnd();
      case Window::kFileList:
        // Leaves the switch for the return below, so every path returns a handle.
        break;
    }
    return program_->file_list_window().hwnd();
  }
};

}  // namespace
}  // namespace talvik::ui::win32

namespace talvik::ui::scenarios {

// Typed suites must be instantiated in the namespace that defines them, hence the return to
// scenarios.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, LogWindowScenarios, win32::Win32ScenarioDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, CheckRunScenarios, win32::Win32ScenarioDriver);

}  // namespace talvik::ui::scenarios
