/*
 * Checks that control text survives the trip from UTF-8 into a real button and back, and that the
 * design font has its expected height and one handle for each size and weight.
 */
#include "ui/win32/controls.h"

#include <gtest/gtest.h>

namespace talvik::ui::win32 {
namespace {

TEST(ControlsTest, CyrillicTextGoesInAndComesBackWhole) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, Instance(), nullptr);
  ASSERT_NE(parent, nullptr);
  HWND button = AddControl(parent, L"BUTTON", "Проверить базу данных", BS_PUSHBUTTON,
                           Bounds(8, 8, 150, 25), 100);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Text(button), "Проверить базу данных");
  SetText(button, "Закончить работу «ё»");
  EXPECT_EQ(Text(button), "Закончить работу «ё»");
  EXPECT_EQ(GetDlgCtrlID(button), 100);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)),
            Resolution::OfScreen().Font());
  // Takes the child button with it.
  DestroyWindow(parent);
}

TEST(ControlsTest, DesignFontIsElevenPixelsAtEightPoints) {
  LOGFONTW face{};
  ASSERT_NE(GetObjectW(Resolution::OfScreen().Font(), sizeof face, &face), 0);
  // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67, rounded to 11; the minus sign means
  // character height without internal leading.
  EXPECT_EQ(face.lfHeight, -11);
  EXPECT_EQ(Resolution::OfScreen().Font(8, true), Resolution::OfScreen().Font(8, true));
  EXPECT_NE(Resolution::OfScreen().Font(8, true), Resolution::OfScreen().Font());
}

}  // namespace
}  // namespace talvik::ui::win32
