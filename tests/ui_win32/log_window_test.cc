// The results log window: where it starts, LogLine shows it when hidden
// and appends to it when visible, each new line comes into view, long lines
// wrap, and the lines survive closing it.

#include "ui/win32/log_window.h"

#include "engine/working_state.h"
#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

using Lines = std::vector<std::string>;

// The text is scrolled to its end: the last screen line is in view.
bool ShowsTheEnd(HWND memo) {
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  if (!GetScrollInfo(memo, SB_VERT, &bar)) return true;  // no bar: all in view
  return bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
}

TEST_F(Win32UiTest, LogWindowStartsHiddenAtItsDesignedPlaceWithAReadOnlyWrappingText) {
  SCOPED_TRACE(DesignFontNote());
  Win32Program& program = StartProgram();
  TfLog& log = program.log_window();
  EXPECT_FALSE(IsWindowVisible(log.hwnd()));
  EXPECT_EQ(Text(log.hwnd()), "Результаты работы");
  RECT place{};
  GetWindowRect(log.hwnd(), &place);
  EXPECT_EQ(place.left, 293);
  EXPECT_EQ(place.top, 316);
  EXPECT_EQ(place.right - place.left, 430);
  EXPECT_EQ(place.bottom - place.top, 153);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(log.hwnd(), GWL_STYLE));
  EXPECT_NE(style & WS_THICKFRAME, 0u);
  const auto memo = static_cast<DWORD>(GetWindowLongPtrW(log.LogText(), GWL_STYLE));
  EXPECT_NE(memo & ES_MULTILINE, 0u);
  EXPECT_NE(memo & ES_READONLY, 0u);
  EXPECT_NE(memo & WS_VSCROLL, 0u);
  EXPECT_EQ(memo & (WS_HSCROLL | ES_AUTOHSCROLL), 0u);
}

TEST_F(Win32UiTest, LogLineShowsTheHiddenWindowAndKeepsEveryLine) {
  Win32Program& program = StartProgram();
  TfLog& log = program.log_window();
  State().LogLine("first");
  EXPECT_TRUE(IsWindowVisible(log.hwnd()));
  State().LogLine("второй");
  EXPECT_EQ(log.Lines(), (Lines{"first", "второй"}));

  SendMessageW(log.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(log.hwnd()));
  EXPECT_EQ(Stored("Log", "Visible"), "0");
  State().LogLine("third");
  EXPECT_TRUE(IsWindowVisible(log.hwnd()));
  EXPECT_EQ(log.Lines(), (Lines{"first", "второй", "third"}));
}

TEST_F(Win32UiTest, LogLineLeavesAVisibleWindowWhereItIs) {
  Win32Program& program = StartProgram();
  TfLog& log = program.log_window();
  State().LogLine("first");
  SetWindowPos(log.hwnd(), nullptr, 100, 120, 400, 180, SWP_NOZORDER);
  RECT before{};
  GetWindowRect(log.hwnd(), &before);
  State().LogLine("second");
  RECT after{};
  GetWindowRect(log.hwnd(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Win32UiTest, EachNewLineIsBroughtIntoViewAfterTheUserScrolledOrResized) {
  Win32Program& program = StartProgram();
  TfLog& log = program.log_window();
  for (int i = 0; i < 40; ++i) State().LogLine("line " + std::to_string(i));
  EXPECT_TRUE(ShowsTheEnd(log.LogText()));
  EXPECT_GT(SendMessageW(log.LogText(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The user scrolls up; then makes the window smaller.
  for (const bool resize : {false, true}) {
    SendMessageW(log.LogText(), WM_VSCROLL, SB_TOP, 0);
    ASSERT_EQ(SendMessageW(log.LogText(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    if (resize) SetWindowPos(log.hwnd(), nullptr, 0, 0, 430, 100, SWP_NOZORDER | SWP_NOMOVE);
    State().LogLine(resize ? "after resizing" : "after scrolling");
    EXPECT_TRUE(ShowsTheEnd(log.LogText())) << resize;
    EXPECT_GT(SendMessageW(log.LogText(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << resize;
  }
}

// A resize draws the whole caption band again: its gradient runs over the
// new width, not only over the part the resize uncovered.
TEST_F(Win32UiTest, AResizeRedrawsTheWholeCaptionBand) {
  Win32Program& program = StartProgram();
  TfLog& log = program.log_window();
  State().LogLine("a line");
  for (const int wider : {120, -160}) {
    SCOPED_TRACE(wider);
    UpdateWindow(log.Band());
    RECT outer{};
    GetWindowRect(log.hwnd(), &outer);
    SetWindowPos(log.hwnd(), nullptr, 0, 0, outer.right - outer.left + wider,
                 outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT band{};
    GetClientRect(log.Band(), &band);
    RECT invalid{};
    ASSERT_TRUE(GetUpdateRect(log.Band(), &invalid, FALSE));
    EXPECT_EQ(invalid.left, 0);
    EXPECT_EQ(invalid.right, band.right);
  }
}

TEST_F(Win32UiTest, ALongLineWrapsAndStaysOneLineOfTheLog) {
  Win32Program& program = StartProgram();
  TfLog& log = program.log_window();
  State().LogLine(std::string(400, 'x'));
  State().LogLine("short");
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_GT(SendMessageW(log.LogText(), EM_GETLINECOUNT, 0, 0), 2);
}

}  // namespace
}  // namespace talvik::ui::win32
