// The windows at 100 % and 150 % (96 and 144 pixels per inch): every
// designed size grows with the screen, and every caption and label still
// fits its control. A window moved to a screen of another resolution is laid
// out again as if it had been made there.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "ui/common/main_window.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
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
  Win32Program& program = StartProgram();
  const int dpi = GetParam();
  const auto scaled = [dpi](int design) { return MulDiv(design, dpi, 96); };

  const RECT client = ClientRectOf(program.main_window().hwnd());
  EXPECT_EQ(client.right, scaled(common::MainWindowDesign::kClientWidth));
  EXPECT_EQ(client.bottom, scaled(common::MainWindowDesign::kClientHeight + 20));

  // A picture button draws its picture and three paddings beside the text;
  // a push button with an icon keeps the icon's 16 pixels and its margins.
  const int picture_button = scaled(kPictureSize) + 3 * scaled(6);
  const int icon_button = 16 + scaled(12);
  std::vector<Captioned> captioned = {
      {"prompt", program.main_window().PromptLabel()},
      {"check", program.main_window().CheckButton(), icon_button},
      {"finish", program.main_window().FinishButton(), icon_button},
      // The check box's square and its gap.
      {"deep check", program.main_window().DeepCheckBox(), scaled(13) + scaled(6)},
      {"heading", program.confirm_dialog().HeadingLabel()},
      {"advice", program.confirm_dialog().AdviceLabel()},
      {"how to go on", program.confirm_dialog().HowToGoOnLabel()},
      {"choose", program.quick_search_dialog().ChooseButton(), picture_button},
      {"cancel", program.quick_search_dialog().CancelButton(), picture_button},
  };
  for (int button = 0; button < TfConfirm::kButtons; ++button) {
    captioned.push_back({"confirm button",
                         program.confirm_dialog().ButtonOf(static_cast<TfConfirm::Button>(button)),
                         picture_button});
  }
  for (int button = 0; button < common::kFileListButtons; ++button) {
    captioned.push_back(
        {common::kFileListButtonDesigns[static_cast<size_t>(button)].name,
         program.file_list_window().Button(static_cast<common::FileListButton>(button)),
         picture_button});
  }
  for (int row = 0; row < common::kHeaderRows; ++row) {
    captioned.push_back(
        {"header label", program.header_window().LabelOf(static_cast<common::HeaderRow>(row))});
  }
  for (const Captioned& item : captioned) {
    const SIZE room = TextExtent(
        reinterpret_cast<HFONT>(SendMessageW(item.control, WM_GETFONT, 0, 0)), Text(item.control));
    const RECT place = ClientRectOf(item.control);
    EXPECT_LE(room.cx + item.beside, place.right) << item.name << ": " << Text(item.control);
    EXPECT_LE(room.cy, place.bottom) << item.name << ": " << Text(item.control);
  }
}

// How a window is laid out: its client size, and each control's class,
// place in its client area and font, in creation order.
struct ControlLook {
  std::string window_class;
  RECT place;
  LONG font_height;
  LONG font_weight;
  bool operator==(const ControlLook& other) const {
    return window_class == other.window_class && EqualRect(&place, &other.place) &&
           font_height == other.font_height && font_weight == other.font_weight;
  }
};
void PrintTo(const ControlLook& look, std::ostream* out) {
  *out << look.window_class << " (" << look.place.left << ", " << look.place.top << ")-("
       << look.place.right << ", " << look.place.bottom << ") font " << look.font_height << "/"
       << look.font_weight;
}
struct WindowLook {
  SIZE client;
  std::vector<ControlLook> controls;
};

BOOL CALLBACK AddControlLook(HWND control, LPARAM out) {
  ControlLook seen{};
  char name[64] = {};
  GetClassNameA(control, name, sizeof name);
  seen.window_class = name;
  GetWindowRect(control, &seen.place);
  MapWindowPoints(nullptr, GetAncestor(control, GA_ROOT), reinterpret_cast<POINT*>(&seen.place), 2);
  LOGFONTW face{};
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (font != nullptr && GetObjectW(font, sizeof face, &face) != 0) {
    seen.font_height = face.lfHeight;
    seen.font_weight = face.lfWeight;
  }
  reinterpret_cast<WindowLook*>(out)->controls.push_back(seen);
  return TRUE;
}

WindowLook LookOf(HWND window) {
  const RECT client = ClientRectOf(window);
  WindowLook look{{client.right, client.bottom}, {}};
  EnumChildWindows(window, AddControlLook, reinterpret_cast<LPARAM>(&look));
  return look;
}

// Gives `window` a client area of `client`.
void SetClientSize(HWND window, SIZE client) {
  RECT outer{};
  GetWindowRect(window, &outer);
  const RECT now = ClientRectOf(window);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + client.cx - now.right,
               outer.bottom - outer.top + client.cy - now.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_GETDPISCALEDSIZE, which the headers give from Windows 10 on only.
constexpr UINT kSizeAtResolution = 0x02E4;

class ResolutionChangeTest : public Win32UiTest {
 protected:
  void TearDown() override {
    Win32UiTest::TearDown();
    SetPixelsPerInchForTesting(0);
  }
  struct Made {
    const char* name;
    HWND window;
    bool sizeable;
  };
  static std::vector<Made> WindowsOf(Win32Program& program) {
    return {{"main", program.main_window().hwnd(), false},
            {"file list", program.file_list_window().hwnd(), true},
            {"header", program.header_window().hwnd(), false},
            {"log", program.log_window().hwnd(), true},
            {"confirmation", program.confirm_dialog().hwnd(), false},
            {"quick search", program.quick_search_dialog().hwnd(), true}};
  }
};

TEST_F(ResolutionChangeTest, AWindowMovedToAScreenOfOtherResolutionLooksAsIfMadeThere) {
  SetPixelsPerInchForTesting(144);
  std::vector<WindowLook> made_at_144;
  for (const Made& made : WindowsOf(StartProgram())) made_at_144.push_back(LookOf(made.window));
  EndProgram();

  // Made at 96, then moved: Windows tells each window its new resolution
  // and a rectangle there, which the window takes its corner from.
  SetPixelsPerInchForTesting(96);
  const std::vector<Made> windows = WindowsOf(StartProgram());
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(windows[i].name);
    HWND window = windows[i].window;
    const WindowLook& wanted = made_at_144[i];
    const SIZE before = LookOf(window).client;
    // Asked first for its size there (Windows 10, 1703 on), the window
    // gives the size it then takes.
    SIZE asked{before.cx, before.cy};
    EXPECT_TRUE(SendMessageW(window, kSizeAtResolution, 144, reinterpret_cast<LPARAM>(&asked)));
    RECT suggested{40, 30, 41, 31};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    EXPECT_EQ(outer.right - outer.left, asked.cx);
    EXPECT_EQ(outer.bottom - outer.top, asked.cy);
    if (windows[i].sizeable) {
      // Half as big again, within rounding; then the size the window had
      // when made at 144, to compare the rest.
      const SIZE after = LookOf(window).client;
      EXPECT_NEAR(after.cx, before.cx * 3 / 2, 2);
      EXPECT_NEAR(after.cy, before.cy * 3 / 2, 2);
      SetClientSize(window, wanted.client);
    }
    const WindowLook got = LookOf(window);
    EXPECT_EQ(got.client.cx, wanted.client.cx);
    EXPECT_EQ(got.client.cy, wanted.client.cy);
    ASSERT_EQ(got.controls.size(), wanted.controls.size());
    for (size_t c = 0; c < got.controls.size(); ++c) {
      EXPECT_EQ(got.controls[c], wanted.controls[c]) << "control " << c;
    }
  }
}

std::string ResolutionName(const ::testing::TestParamInfo<int>& resolution) {
  return "At" + std::to_string(resolution.param) + "PixelsPerInch";
}

INSTANTIATE_TEST_SUITE_P(, ScreenResolutionTest, ::testing::Values(96, 144), ResolutionName);

}  // namespace
}  // namespace talvik::ui::win32
