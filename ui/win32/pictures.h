#pragma once

// The small pictures of the program's buttons, and the push button that
// shows one left of its caption (owner-drawn, since a plain button shows a
// picture or a caption, not both, without the version 6 common controls).
// A picture is drawn, not owned: the system's own glyphs (check boxes, the
// check mark, the close cross) and the shell's stock icons, each loaded once
// and released when the program ends.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <functional>
#include <string>

namespace talvik::ui::win32 {

// Draws a picture into `box` (16 by 16 pixels), greyed when not `enabled`.
using Picture = std::function<void(HDC dc, const RECT& box, bool enabled)>;

inline constexpr int kPictureSize = 16;

// One of DrawFrameControl's glyphs: `type` DFC_BUTTON, DFC_MENU or
// DFC_CAPTION with its `state` flags.
Picture FrameGlyph(UINT type, UINT state);
// The shell's stock icon `id` (small); nothing drawn when the system has
// none.
Picture StockPicture(SHSTOCKICONID id);

// Paints an owner-drawn push button (BS_OWNERDRAW) for WM_DRAWITEM: the
// button face, pressed or not, `picture` on the left, the button's text
// beside it (left-aligned when `left_aligned`, else centred; lines broken
// at "\r\n", "\r" or "\n") and the focus rectangle; the default button
// (the one Enter presses) with a dark frame around it.
void DrawPictureButton(const DRAWITEMSTRUCT& item, const Picture& picture, bool left_aligned,
                       bool is_default = false);

// The text as DrawText breaks it: "\r" and "\n" alone become "\r\n".
std::wstring LinesOf(const std::wstring& text);

}  // namespace talvik::ui::win32
