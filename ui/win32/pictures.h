#pragma once

// The small pictures of the program's buttons, and the push button that
// shows one left of its caption (owner-drawn, since a plain button shows a
// picture or a caption, not both, without the version 6 common controls).
// A picture is drawn with plain GDI, needing neither icons nor symbol
// fonts: the system's own check-box glyphs and a few simple drawings.

#include <windows.h>

#include <functional>
#include <string>

namespace talvik::ui::win32 {

// Draws a picture into `box` (16 by 16 pixels), greyed when not `enabled`.
using Picture = std::function<void(HDC dc, const RECT& box, bool enabled)>;

inline constexpr int kPictureSize = 16;

// One of DrawFrameControl's glyphs: `type` DFC_BUTTON with its `state`
// flags (a check box, checked or not).
Picture FrameGlyph(UINT type, UINT state);

// The drawings.
enum class Drawing {
  kMagnifier,  // look for something
  kDocument,   // a sheet with lines: a table's header
  kRepaired,   // a sheet with a check mark
  kRecords,    // records packed together
  kCheckMark,  // go on, choose
  kCross,      // cancel
  kFolder,     // open the directory
  kCopies,     // two sheets: a copy
};
Picture DrawnPicture(Drawing drawing);

// Paints an owner-drawn push button (BS_OWNERDRAW) for WM_DRAWITEM: the
// button face, pressed or not, `picture` on the left, the button's text
// beside it (left-aligned when `left_aligned`, else centred; lines broken
// at "\r\n", "\r" or "\n") and the focus rectangle; the default button
// (the one Enter presses) with a dark frame around it.
void DrawPictureButton(const DRAWITEMSTRUCT& item, const Picture& picture, bool left_aligned,
                       bool is_default = false);

}  // namespace talvik::ui::win32
