/*
 * Computes window and label rectangles by plain arithmetic, with no state.
 */
#include "ui/common/layout.h"

#include <algorithm>

namespace talvik::ui::common {

Rect CaptionBandRect(int client_width) { return {0, 0, client_width, CaptionBandDesign::kHeight}; }

Rect CaptionTextRect(const Rect& band) {
  constexpr int kMargin = CaptionBandDesign::kTextMargin;
  return {band.left + kMargin, band.top, std::max(0, band.width - 2 * kMargin), band.height};
}

Point CentredOn(const Rect& work_area, Size outer) {
  // An `outer` larger than the area starts before its edge: widths 100 and 120 give an offset of
  // -10.
  return {work_area.left + (work_area.width - outer.width) / 2,
          work_area.top + (work_area.height - outer.height) / 2};
}

Rect WidenedToFit(const Rect& designed, Size needed) {
  return {designed.left, designed.top, std::max(designed.width, needed.width),
          std::max(designed.height, needed.height)};
}

Rect RightAlignedLabel(int right, int row_top, int row_height, Size needed, int margin) {
  // The label widens leftwards past the margin, but not below 0: with right 100 and margin 8,
  // needed widths 80, 98 and 120 give left 8, 2 and 0.
  const int left = std::max(0, std::min(margin, right - needed.width));
  const int height = std::max(row_height, needed.height + 2);
  return {left, row_top + (row_height - height) / 2, right - left, height};
}

}  // namespace talvik::ui::common
