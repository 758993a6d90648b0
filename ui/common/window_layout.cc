/*
 * Computes the control rectangles of five windows as pure functions of sizes, offsets and measured
 * texts; nothing is stored or drawn. The main window and the header rows are fixed grids, the
 * confirmation grows with its texts, and the file list and quick search divide whatever client
 * size they are given. Rectangles are written as left, top, width, height. Where a window can
 * become too small, widths and heights of the lists are held at zero, so they do not turn
 * negative.
 */
#include "ui/common/window_layout.h"

#include <algorithm>

#include "ui/common/confirm_dialog.h"
#include "ui/common/layout.h"
#include "ui/common/main_window.h"
#include "ui/common/quick_search.h"

namespace talvik::ui::common {
namespace {

// The confirmation, header and file list add this to their tops to stay below the caption band;
// the main window gets its offset as `top` instead.
constexpr int kBand = CaptionBandDesign::kHeight;

// The header window's rows.
constexpr int kFirstRowTop = 8;
// Must stay above kEditHeight, or rows overlap; 30 against 21 leaves 9 pixels between edits.
constexpr int kRowPitch = 30;
constexpr int kEditLeft = 122;
constexpr int kEditWidth = 95;
constexpr int kEditHeight = 21;
constexpr int kLabelGap = 6;
constexpr int kLabelMargin = 6;

// The confirmation's buttons.
constexpr int kButtonHeight = 25;
constexpr int kButtonRight = 16;  // clear of the right edge
constexpr int kTextsRight = 8;    // clear of the right edge

// The quick search's label and buttons.
constexpr int kFoundLabelMargin = 8;
constexpr int kFoundLabelHeight = 16;
constexpr int kSearchButtonTop = 8;

// The file list's button panel.
constexpr int kButtonSpacing = 6;

}  // namespace

// The deep check ends at 204 + 18 = 222, level with the bottom of the directories at 52 + 170. The
// files end at 200, 4 pixels above it, so changing one of these heights means adjusting its
// neighbours.
MainWindowPlaces MainWindowLayout(int top) {
  using Design = MainWindowDesign;
  return {.prompt = {8, top + 6, 314, 16},
          .drive = {8, top + 26, 145, 22},
          .directories = {8, top + 52, 145, 170},
          .files = {161, top + 26, 161, 174},
          .deep_check = {161, top + 204, 161, 18},
          .check = {8, top + 232, 314, 27},
          .finish = {8, top + 265, 314, 27},
          .footer = {8, top + 298, 314, 20},
          .client = {Design::kClientWidth, top + Design::kClientHeight}};
}

// Rows count from 0: row 2 starts 8 + 2 * 30 = 68 pixels below the band. The label is fitted
// against a right edge of 122 - 6 = 116.
HeaderRowPlaces HeaderRowLayout(int row, Size label_needed) {
  const int top = kBand + kFirstRowTop + row * kRowPitch;
  return {.label = RightAlignedLabel(kEditLeft - kLabelGap, top, kEditHeight, label_needed,
                                     kLabelMargin),
          .edit = {kEditLeft, top, kEditWidth, kEditHeight}};
}

Size HeaderWindowClient() {
  return {HeaderWindowDesign::kClientWidth, kBand + HeaderWindowDesign::kClientHeight};
}

ConfirmPlaces ConfirmLayout(Size heading_needed, Size advice_needed, Size how_to_go_on_needed,
                            int save_copy_needed) {
  using Design = ConfirmDialogDesign;
  ConfirmPlaces places;
  places.heading = WidenedToFit({132, kBand + 8, 90, 20}, heading_needed);
  places.advice = WidenedToFit({12, kBand + 40, 343, 39}, advice_needed);
  places.how_to_go_on = WidenedToFit({8, kBand + 92, 330, 39}, how_to_go_on_needed);
  int width = Design::kClientWidth;
  int texts_bottom = 0;
  // Finds the right and bottom extent of the widened texts before anything that depends on them is
  // placed: band, panel and save_copy all need the final width or texts_bottom. A text whose right
  // edge is at 412 makes the client at least 420 wide.
  for (const Rect& text : {places.heading, places.advice, places.how_to_go_on}) {
    width = std::max(width, text.Right() + kTextsRight);
    texts_bottom = std::max(texts_bottom, text.Bottom());
  }
  places.band = CaptionBandRect(width);
  // The added kButtonHeight reserves the row for save_copy, which starts at texts_bottom, so the
  // panel cannot cover it.
  const int panel_top =
      std::max(kBand + Design::kClientHeight - Design::kPanelHeight, texts_bottom + kButtonHeight);
  places.panel = {0, panel_top, width, Design::kPanelHeight};
  places.continue_button = {16, panel_top + 8, 105, kButtonHeight};
  places.explorer = {144, panel_top + 8, 85, kButtonHeight};
  places.cancel = {248, panel_top + 8, 101, kButtonHeight};
  const int copy_width = std::max(places.cancel.width, save_copy_needed);
  // Extra width grows to the left, as the right edge stays 16 pixels inside the client.
  places.save_copy = {width - kButtonRight - copy_width, texts_bottom, copy_width, kButtonHeight};
  places.client = {width, panel_top + Design::kPanelHeight};
  return places;
}

FileListPlaces FileListLayout(Size client) {
  using Design = FileListWindowDesign;
  FileListPlaces places;
  places.band = CaptionBandRect(client.width);
  // When the client is narrower than the panel, the list gets width 0 and the panel starts at the
  // left edge.
  const int list_width = std::max(0, client.width - Design::kPanelWidth);
  places.list = {0, kBand, list_width, std::max(0, client.height - kBand)};
  // Half of the panel's spare width goes on each side of the buttons.
  const int left = list_width + (Design::kPanelWidth - Design::kButtonWidth) / 2;
  for (size_t i = 0; i < places.buttons.size(); ++i) {
    const int top =
        kBand + kButtonSpacing + static_cast<int>(i) * (Design::kButtonHeight + kButtonSpacing);
    places.buttons[i] = {left, top, Design::kButtonWidth, Design::kButtonHeight};
  }
  return places;
}

QuickSearchPlaces QuickSearchLayout(Size client) {
  using Design = QuickSearchDesign;
  QuickSearchPlaces places;
  places.label = {kFoundLabelMargin, kFoundLabelMargin,
                  std::max(0, client.width - 2 * kFoundLabelMargin), kFoundLabelHeight};
  // A client 200 high puts the bottom panel at 159 and leaves the list 130. At 50 high, 50 - 41 =
  // 9 would lie inside the top panel, so 29 is used and the list has height 0.
  const int bottom_top =
      std::max(Design::kTopPanelHeight, client.height - Design::kBottomPanelHeight);
  places.list = {0, Design::kTopPanelHeight, client.width,
                 std::max(0, bottom_top - Design::kTopPanelHeight)};
  places.bottom_panel = {0, bottom_top, client.width, client.height - bottom_top};
  // Anchored to the right edge: at a width of 350 the panel starts at 138, choose spans 142 to 235
  // and cancel 241 to 338.
  const int buttons_left = client.width - Design::kButtonPanelWidth;
  places.button_panel = {buttons_left, bottom_top, Design::kButtonPanelWidth,
                         Design::kBottomPanelHeight};
  places.choose = {buttons_left + 4, bottom_top + kSearchButtonTop, 93, kButtonHeight};
  places.cancel = {buttons_left + 103, bottom_top + kSearchButtonTop, 97, kButtonHeight};
  return places;
}

}  // namespace talvik::ui::common
