#pragma once

// The layout rules every window follows, as functions of what the toolkit
// measured: the caption band along the top of a window, a label widened to
// its text, a label right-aligned against its field, and centring on the
// screen's work area.

#include "ui/common/colours.h"
#include "ui/common/geometry.h"

namespace talvik::ui::common {

// The painted caption band at the top of a window's client area: the
// window's title in white bold (kTextPoints) on a gradient from kLeftColour
// to kRightColour, the same whether the window is active or not; a title
// too long for it loses letters at the end, or, for a path, in the middle.
struct CaptionBandDesign {
  static constexpr int kHeight = 20;
  static constexpr int kTextMargin = 6;
  static constexpr int kTextPoints = 8;
  static constexpr Rgb kLeftColour{0, 0, 128};
  static constexpr Rgb kRightColour{16, 132, 208};
  static constexpr Rgb kTextColour{255, 255, 255};
};

// The band of a client area `client_width` wide.
Rect CaptionBandRect(int client_width);
// Where the band's title is drawn: kTextMargin clear of both ends.
Rect CaptionTextRect(const Rect& band);

// The top-left corner that centres a window of `outer` size (frame
// included) on `work_area` (the screen less its task bars); an odd pixel
// left over goes to the right and the bottom.
Point CentredOn(const Rect& work_area, Size outer);

// A label at its `designed` place, widened and heightened when its text
// needs more room than the design gave it; it never shrinks.
Rect WidenedToFit(const Rect& designed, Size needed);

// A label right-aligned against `right` (exclusive) on a row `row_height`
// high from `row_top`: it starts at `margin` or further left when its text
// needs the room, never left of 0; it is as high as the row or as its
// text and a pixel above and below, and centred on the row.
Rect RightAlignedLabel(int right, int row_top, int row_height, Size needed, int margin);

}  // namespace talvik::ui::common
