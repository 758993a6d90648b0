// The layout rules of the windows: the caption band, centring on the work
// area, labels widened to their texts, and the places of each window's
// controls as functions of the measured texts.

#include "ui/common/layout.h"

#include <gtest/gtest.h>

#include "ui/common/window_layout.h"

namespace talvik::ui::common {
namespace {

// The text starts 6 pixels in and ends 6 before the right edge, so a band 365 wide leaves 353 for
// it.
TEST(LayoutTest, CaptionBandRunsAlongTheTopAndItsTextKeepsClearOfTheEnds) {
  EXPECT_EQ(CaptionBandRect(365), (Rect{0, 0, 365, 20}));
  EXPECT_EQ(CaptionTextRect(CaptionBandRect(365)), (Rect{6, 0, 353, 20}));
  // A band 10 wide would leave 10 - 12 = -2 for the text; the width is held at 0 so that no
  // negative rectangle comes out.
  EXPECT_EQ(CaptionTextRect(Rect{0, 0, 10, 20}), (Rect{6, 0, 0, 20}));
  EXPECT_EQ(CaptionBandDesign::kLeftColour, (Rgb{0, 0, 128}));
  EXPECT_EQ(CaptionBandDesign::kRightColour, (Rgb{16, 132, 208}));
  EXPECT_EQ(CaptionBandDesign::kTextColour, (Rgb{255, 255, 255}));
}

// Each coordinate is the work area's origin plus half of the room left over, with the odd pixel
// dropped. For the first case that is (1280 - 330) / 2 = 475 and (1024 - 343) / 2 = 340. The
// origin has to be added, or a window would miss a work area that does not start at zero: -1280 +
// (1280 - 400) / 2 = -840.
TEST(LayoutTest, WindowsAreCentredOnTheWorkArea) {
  const struct {
    Rect work_area;
    Size outer;
    Point expected;
  } cases[] = {
      {{0, 0, 1280, 1024}, {330, 343}, {475, 340}},
      {{0, 0, 1280, 994}, {331, 344}, {474, 325}},   // a task bar at the bottom
      {{0, 30, 1280, 994}, {330, 343}, {475, 355}},  // ... at the top
      {{-1280, 0, 1280, 1024}, {400, 200}, {-840, 412}},
      {{0, 0, 300, 200}, {300, 200}, {0, 0}},  // exactly as large
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CentredOn(c.work_area, c.outer), c.expected)
        << c.work_area.left << "," << c.work_area.top << " " << c.outer.width;
  }
}

// Width and height are judged separately: each becomes the larger of the designed and the needed
// one, while the left and top edges stay. A needed size of 300 by 45 therefore keeps the width of
// 343 and raises only the height.
TEST(LayoutTest, LabelsGrowToTheirTextsAndNeverShrink) {
  const Rect designed{12, 60, 343, 39};
  const struct {
    Size needed;
    Rect expected;
  } cases[] = {
      {{0, 0}, designed},
      {{343, 39}, designed},
      {{380, 39}, {12, 60, 380, 39}},
      {{300, 45}, {12, 60, 343, 45}},
      {{400, 52}, {12, 60, 400, 52}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WidenedToFit(designed, c.needed), c.expected) << c.needed.width;
  }
}

// The right edge stays at 116 whatever the text needs. The width is at least 116 - 6 = 110 and at
// most 116, so the left edge moves between 6 and 0. The height is the text's plus 2, but not below
// the row's 21, and the surplus is shared above and below: a text 26 high gives 28, and the top
// rises by 7 / 2 = 3 to 25.
TEST(LayoutTest, RightAlignedLabelsWidenToTheLeftButNotPastTheEdge) {
  // Against x = 116 on a row of 21 from y = 28, with a margin of 6.
  const struct {
    Size needed;
    Rect expected;
  } cases[] = {
      {{80, 13}, {6, 28, 110, 21}},   // fits: from the margin
      {{110, 21}, {6, 27, 110, 23}},  // a pixel above and below the text
      {{113, 13}, {3, 28, 113, 21}},  // widened to the left
      {{130, 13}, {0, 28, 116, 21}},  // but not past the window's edge
      {{90, 26}, {6, 25, 110, 28}},   // two lines: centred on the row
      {{0, 0}, {6, 28, 110, 21}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RightAlignedLabel(116, 28, 21, c.needed, 6), c.expected)
        << c.needed.width << "x" << c.needed.height;
  }
}

// The argument is the height taken by whatever stands above the controls. It shifts them down and
// adds to the client height, but leaves the widths alone.
TEST(LayoutTest, MainWindowControlsStandBelowTheTopTheyAreGiven) {
  const MainWindowPlaces bare = MainWindowLayout(0);
  EXPECT_EQ(bare.prompt, (Rect{8, 6, 314, 16}));
  EXPECT_EQ(bare.drive, (Rect{8, 26, 145, 22}));
  EXPECT_EQ(bare.directories, (Rect{8, 52, 145, 170}));
  // The list of tables gives the deep check option the room below it.
  EXPECT_EQ(bare.files, (Rect{161, 26, 161, 174}));
  EXPECT_EQ(bare.deep_check, (Rect{161, 204, 161, 18}));
  // Both columns end on the same line, 204 + 18 = 52 + 170 = 222. A change to the height of either
  // column has to be matched in the other.
  EXPECT_EQ(bare.deep_check.top + bare.deep_check.height,
            bare.directories.top + bare.directories.height);
  EXPECT_EQ(bare.check, (Rect{8, 232, 314, 27}));
  EXPECT_EQ(bare.finish, (Rect{8, 265, 314, 27}));
  EXPECT_EQ(bare.footer, (Rect{8, 298, 314, 20}));
  EXPECT_EQ(bare.client, (Size{330, 323}));
  // 20 is the height of the caption band, so this is the layout of a window that draws one: 323 +
  // 20 = 343.
  const MainWindowPlaces banded = MainWindowLayout(20);
  EXPECT_EQ(banded.prompt, bare.prompt.Moved(0, 20));
  EXPECT_EQ(banded.footer, bare.footer.Moved(0, 20));
  EXPECT_EQ(banded.client, (Size{330, 343}));
}

// Rows are 30 apart from y = 28, which puts row 6 at 28 + 6 * 30 = 208. The edit keeps its place
// and size however large the label is. Only the label follows the rules for right-aligned labels,
// so a two-line one in row 1 starts at 55, 3 above its edit.
TEST(LayoutTest, HeaderRowsStepDownBelowTheBand) {
  const struct {
    int row;
    Size needed;
    Rect label;
    Rect edit;
  } cases[] = {
      {0, {100, 13}, {6, 28, 110, 21}, {122, 28, 95, 21}},
      {1, {95, 26}, {6, 55, 110, 28}, {122, 58, 95, 21}},
      {6, {120, 13}, {0, 208, 116, 21}, {122, 208, 95, 21}},
  };
  for (const auto& c : cases) {
    const HeaderRowPlaces places = HeaderRowLayout(c.row, c.needed);
    EXPECT_EQ(places.label, c.label) << c.row;
    EXPECT_EQ(places.edit, c.edit) << c.row;
  }
  EXPECT_EQ(HeaderWindowClient(), (Size{225, 239}));
}

TEST(LayoutTest, ConfirmationAsDesignedWhenTheTextsFit) {
  // The last argument is the width the copy button needs. 90 is less than the designed 101, so the
  // button keeps 101, just as the heading keeps 90 where its text needs 80.
  const ConfirmPlaces places = ConfirmLayout({80, 20}, {300, 39}, {300, 39}, 90);
  EXPECT_EQ(places.heading, (Rect{132, 28, 90, 20}));
  EXPECT_EQ(places.advice, (Rect{12, 60, 343, 39}));
  EXPECT_EQ(places.how_to_go_on, (Rect{8, 112, 330, 39}));
  EXPECT_EQ(places.band, (Rect{0, 0, 365, 20}));
  EXPECT_EQ(places.panel, (Rect{0, 176, 365, 41}));
  EXPECT_EQ(places.continue_button, (Rect{16, 184, 105, 25}));
  EXPECT_EQ(places.explorer, (Rect{144, 184, 85, 25}));
  EXPECT_EQ(places.cancel, (Rect{248, 184, 101, 25}));
  // As wide as "Отменить", right-aligned with it, between texts and panel.
  EXPECT_EQ(places.save_copy, (Rect{248, 151, 101, 25}));
  EXPECT_EQ(places.client, (Size{365, 217}));
}

// The copy button stands directly under the lowest text and the panel directly under the button,
// 25 further down. With a last text 60 high that is 112 + 60 = 172, then 197, and 41 for the panel
// makes the client 238 high. An advice 380 wide ends at 12 + 380 = 392 and with 8 to spare makes
// the dialog 400 wide. The copy button keeps its right edge 16 from the dialog's, so a wider
// button grows to the left.
TEST(LayoutTest, ConfirmationGrowsOnlyWhereItsTextsOrTheCopyButtonNeedIt) {
  const struct {
    const char* what;
    Size heading, advice, how_to_go_on;
    int save_copy;
    Rect save_copy_place;
    Rect panel;
    Size client;
  } cases[] = {
      {"a wide copy button widens to the left",
       {80, 20},
       {300, 39},
       {300, 39},
       130,
       {219, 151, 130, 25},
       {0, 176, 365, 41},
       {365, 217}},
      {"a wide text widens the dialog and moves the copy button",
       {80, 20},
       {380, 39},
       {300, 39},
       101,
       {283, 151, 101, 25},
       {0, 176, 400, 41},
       {400, 217}},
      {"tall texts push the panel down",
       {80, 20},
       {300, 39},
       {300, 60},
       101,
       {248, 172, 101, 25},
       {0, 197, 365, 41},
       {365, 238}},
      {"the lowest text counts, whichever it is",
       {80, 20},
       {300, 120},
       {300, 39},
       101,
       {248, 180, 101, 25},
       {0, 205, 365, 41},
       {365, 246}},
  };
  for (const auto& c : cases) {
    const ConfirmPlaces places = ConfirmLayout(c.heading, c.advice, c.how_to_go_on, c.save_copy);
    EXPECT_EQ(places.save_copy, c.save_copy_place) << c.what;
    EXPECT_EQ(places.panel, c.panel) << c.what;
    EXPECT_EQ(places.client, c.client) << c.what;
    // The band has to span the dialog after widening, not the designed 365.
    EXPECT_EQ(places.band.width, c.client.width) << c.what;
    // The buttons move down with the panel, 8 below its top.
    EXPECT_EQ(places.cancel.top, c.panel.top + 8) << c.what;
  }
}

// The panel takes 114 on the right and the band 20 at the top; the list gets the rest, with
// neither dimension below 0. The buttons are placed from the list's right edge plus 7, so a client
// 100 wide still has them at 7 and not at 100 - 107 = -7.
TEST(LayoutTest, FileListFillsWhatThePanelLeaves) {
  const struct {
    Size client;
    Rect list;
    int buttons_left;
  } cases[] = {
      {{246, 299}, {0, 20, 132, 279}, 139},
      {{600, 500}, {0, 20, 486, 480}, 493},
      {{100, 10}, {0, 20, 0, 0}, 7},  // smaller than the panel
  };
  for (const auto& c : cases) {
    const FileListPlaces places = FileListLayout(c.client);
    EXPECT_EQ(places.band, (Rect{0, 0, c.client.width, 20})) << c.client.width;
    EXPECT_EQ(places.list, c.list) << c.client.width;
    for (size_t i = 0; i < places.buttons.size(); ++i) {
      // Buttons are 37 high with 6 between them, hence the step of 43.
      EXPECT_EQ(places.buttons[i], (Rect{c.buttons_left, 26 + static_cast<int>(i) * 43, 99, 37}))
          << c.client.width << " " << i;
    }
  }
}

// The bottom panel starts 41 above the client's end, but not above 29, where the top panel ends. A
// client 50 high would put it at 9, so it stays at 29 with the remaining 21, and the list has no
// height.
TEST(LayoutTest, QuickSearchKeepsItsPanelsAndButtonsToTheRight) {
  const struct {
    Size client;
    Rect label, list, bottom_panel, choose, cancel;
  } cases[] = {
      {{350, 285},
       {8, 8, 334, 16},
       {0, 29, 350, 215},
       {0, 244, 350, 41},
       {142, 252, 93, 25},
       {241, 252, 97, 25}},
      {{233, 148},
       {8, 8, 217, 16},
       {0, 29, 233, 78},
       {0, 107, 233, 41},
       {25, 115, 93, 25},
       {124, 115, 97, 25}},
      // Lower than both panels: the bottom one never rises above the top one.
      {{10, 50},
       {8, 8, 0, 16},
       {0, 29, 10, 0},
       {0, 29, 10, 21},
       {-198, 37, 93, 25},
       {-99, 37, 97, 25}},
  };
  for (const auto& c : cases) {
    const QuickSearchPlaces places = QuickSearchLayout(c.client);
    EXPECT_EQ(places.label, c.label) << c.client.width;
    EXPECT_EQ(places.list, c.list) << c.client.width;
    EXPECT_EQ(places.bottom_panel, c.bottom_panel) << c.client.width;
    // The panel of buttons keeps its 212 by 41 even where the bottom panel is cut short. It hangs
    // on the right edge, so in a client 10 wide it starts at -202 and the buttons get negative
    // positions.
    EXPECT_EQ(places.button_panel, (Rect{c.client.width - 212, c.bottom_panel.top, 212, 41}))
        << c.client.width;
    EXPECT_EQ(places.choose, c.choose) << c.client.width;
    EXPECT_EQ(places.cancel, c.cancel) << c.client.width;
  }
}

}  // namespace
}  // namespace talvik::ui::common
