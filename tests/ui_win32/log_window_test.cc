// The results log window of the Win32 program: where it starts, its text's
// styles, and its caption band after a resize. What both ports' log windows
// do is in tests/ui_scenarios/log_window_scenarios.h.

#include "ui/win32/log_window.h"

#include "engine/working_state.h"
#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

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

}  // namespace
}  // namespace talvik::ui::win32
