// The windows at 100 % and 150 % (96 and 144 pixels per inch): every
// designed size grows with the screen, and every caption and label still
// fits its control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/common/main_window.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/pictures.h"
#include "ui/win32/quick_search_dialog.h"

namespace talvik::ui::win32 {
namespace {

// A control and what it draws beside its text, in pixels of the screen.
struct Captioned {
  const char* name;
  HWND control;
  int beside = 0;
};

class ScreenResolutionTest : public Win32UiTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Win32UiTest::SetUp();
    SetPixelsPerInchForTesting(GetParam());
  }
  void TearDown() override {
    Win32UiTest::TearDown();
    SetPixelsPerInchForTesting(0);
  }
};

TEST_P(ScreenResolutionTest, WindowsGrowWithTheScreenAndEveryCaptionFits) {
  SCOPED_TRACE(DesignFontNote());
  Program& program = StartProgram();
  const int dpi = GetParam();
  const auto scaled = [dpi](int design) { return MulDiv(design, dpi, 96); };

  const RECT client = ClientRectOf(program.fCure().hwnd());
  EXPECT_EQ(client.right, scaled(common::MainWindowDesign::kClientWidth));
  EXPECT_EQ(client.bottom, scaled(common::MainWindowDesign::kClientHeight + 20));

  // A picture button draws its picture and three paddings beside the text;
  // a push button with an icon keeps the icon's 16 pixels and its margins.
  const int picture_button = scaled(kPictureSize) + 3 * scaled(6);
  const int icon_button = 16 + scaled(12);
  std::vector<Captioned> captioned = {
      {"prompt", program.fCure().PromptLabel()},
      {"check", program.fCure().CheckButton(), icon_button},
      {"finish", program.fCure().FinishButton(), icon_button},
      // The check box's square and its gap.
      {"deep check", program.fCure().DeepCheckBox(), scaled(13) + scaled(6)},
      {"heading", program.fConfirm().HeadingLabel()},
      {"advice", program.fConfirm().AdviceLabel()},
      {"how to go on", program.fConfirm().HowToGoOnLabel()},
      {"choose", program.fOpenDB().ChooseButton(), picture_button},
      {"cancel", program.fOpenDB().CancelButton(), picture_button},
  };
  for (int button = 0; button < TfConfirm::kButtons; ++button) {
    captioned.push_back({"confirm button",
                         program.fConfirm().ButtonOf(static_cast<TfConfirm::Button>(button)),
                         picture_button});
  }
  for (int button = 0; button < common::kFileListButtons; ++button) {
    captioned.push_back({common::kFileListButtonDesigns[static_cast<size_t>(button)].name,
                         program.fFileList().Button(static_cast<common::FileListButton>(button)),
                         picture_button});
  }
  for (int row = 0; row < common::kHeaderRows; ++row) {
    captioned.push_back(
        {"header label", program.fHeaderInfo().LabelOf(static_cast<common::HeaderRow>(row))});
  }
  for (const Captioned& item : captioned) {
    const SIZE room = TextExtent(
        reinterpret_cast<HFONT>(SendMessageW(item.control, WM_GETFONT, 0, 0)), Text(item.control));
    const RECT place = ClientRectOf(item.control);
    EXPECT_LE(room.cx + item.beside, place.right) << item.name << ": " << Text(item.control);
    EXPECT_LE(room.cy, place.bottom) << item.name << ": " << Text(item.control);
  }
}

std::string ResolutionName(const ::testing::TestParamInfo<int>& resolution) {
  return "At" + std::to_string(resolution.param) + "PixelsPerInch";
}

INSTANTIATE_TEST_SUITE_P(, ScreenResolutionTest, ::testing::Values(96, 144), ResolutionName);

}  // namespace
}  // namespace talvik::ui::win32
