#pragma once

// Where the controls of each window stand, in client pixels: the designed
// rectangles and the rules that fit them to the texts the toolkit measured.
// The toolkits measure, create the controls and place them here.

#include <array>

#include "ui/common/colours.h"
#include "ui/common/file_list_window.h"
#include "ui/common/geometry.h"
#include "ui/common/header_info.h"

namespace talvik::ui::common {

// The main window, its controls from `top` down (below a caption
// band, or from the client area's top).
// The deep check option sits under the list of tables, which gives up the
// room: no other control moves.
struct MainWindowPlaces {
  Rect prompt, drive, directories, files, deep_check, check, finish, footer;
  Size client;
};
MainWindowPlaces MainWindowLayout(int top);
// The main window's footer line: italic bold, centred, in kColour over its
// shadow in kShadowColour, kShadowOffset pixels below and to the right.
struct FooterDesign {
  static constexpr Rgb kColour = kNavy;
  static constexpr Rgb kShadowColour{160, 160, 160};
  static constexpr int kShadowOffset = 1;
};

// The header window: below its caption band, one row a field, the label
// right-aligned against its edit (RightAlignedLabel). `label_needed` is
// what the label's text takes in the window's bold font.
struct HeaderRowPlaces {
  Rect label, edit;
};
HeaderRowPlaces HeaderRowLayout(int row, Size label_needed);
// The client area: the caption band and the fields.
Size HeaderWindowClient();

// The confirmation: the caption band, the three texts at their designed places
// widened to what they need (heading 12 points bold, the others 8 points
// bold), and the button panel at the bottom. The client area is at least
// as designed and 8 pixels wider than the widest text. "Сохранить копию"
// has a row of its own between the texts and the panel, right-aligned with
// "Отменить" and at least as wide; the panel moves down only when the
// texts leave no room for that row. `save_copy_needed` is the width the
// button needs for its picture and caption.
struct ConfirmPlaces {
  Rect band;
  Rect heading, advice, how_to_go_on;
  Rect panel;
  // In client coordinates, inside the panel.
  Rect continue_button, explorer, cancel;
  Rect save_copy;
  Size client;
};
ConfirmPlaces ConfirmLayout(Size heading_needed, Size advice_needed, Size how_to_go_on_needed,
                            int save_copy_needed);

// The file list window, sizeable: the caption band across the top, the list filling
// what the button panel on the right leaves, the buttons down the panel,
// centred across it, in the order of FileListButton.
struct FileListPlaces {
  Rect band, list;
  std::array<Rect, kFileListButtons> buttons;
};
FileListPlaces FileListLayout(Size client);

// The quick search dialog, sizeable: the label of the found bases across the top panel,
// the list between the panels, the bottom panel (never above the top one)
// with the button panel at its right end and "Выбрать", "Отмена" in it.
struct QuickSearchPlaces {
  Rect label, list, bottom_panel, button_panel, choose, cancel;
};
QuickSearchPlaces QuickSearchLayout(Size client);

}  // namespace talvik::ui::common
