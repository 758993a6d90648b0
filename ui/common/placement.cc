/*
 * Turns a window's normal rectangle into stored text and back, and decides where the window goes
 * when it is shown. Restore reads the section through StoredPlacementFor, fits the result to a
 * present work area and moves the window, or asks first_place when nothing usable is stored.
 * FrameDrawn then corrects that position once the real frame is known. Fitting is done on
 * rectangles with the frame included, while the window port and the store deal in rectangles
 * without it, so WithFrame and WithoutFrame bracket each fit. The two save entry points share one
 * flag, so a showing is saved at most once.
 */
#include "ui/common/placement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace talvik::ui::common {
namespace {

std::string FourNumbers(int a, int b, int c, int d) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
         std::to_string(d);
}

// An integer with blanks around it, as the text of a number is trimmed.
std::optional<int> ParseInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so a leading plus is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12a" is refused, and so is a number too large for int.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string WithScreenSize(const std::string& name, const Screen& screen) {
  return name + "(" + std::to_string(screen.width) + "x" + std::to_string(screen.height) + ")";
}

std::string EncodeNormPos(const Rect& rect) {
  return FourNumbers(rect.left, rect.top, rect.left + rect.width, rect.top + rect.height);
}

std::optional<Rect> DecodeNormPos(const std::string& text) {
  int v[4];
  std::string_view rest = text;
  for (int i = 0; i < 4; ++i) {
    // The last part runs to the end of the text, so a fifth number leaves a comma in it and
    // ParseInt refuses it.
    const size_t comma = i < 3 ? rest.find(',') : rest.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<int> number = ParseInt(rest.substr(0, comma));
    if (!number) return std::nullopt;
    v[i] = *number;
    rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
  }
  if (v[2] <= v[0] || v[3] <= v[1]) return std::nullopt;
  // Right and bottom become sizes: "10,20,110,220" gives left 10, top 20, width 100, height 200.
  return Rect{v[0], v[1], v[2] - v[0], v[3] - v[1]};
}

std::vector<SettingsStore::Value> PlacementValues(ShowCmd show_cmd, const Rect& normal,
                                                  const Screen& screen, bool visible) {
  const std::string norm_pos = EncodeNormPos(normal);
  const std::string min_max_pos = FourNumbers(-1, -1, -1, -1);
  return {{kFlagsValue, "0"},
          {kShowCmdValue, std::to_string(static_cast<int>(show_cmd))},
          {kPixelsPerInchValue, std::to_string(screen.pixels_per_inch)},
          {kMinMaxPosValue, min_max_pos},
          {WithScreenSize(kMinMaxPosValue, screen), min_max_pos},
          {kNormPosValue, norm_pos},
          {WithScreenSize(kNormPosValue, screen), norm_pos},
          {kVisibleValue, visible ? "1" : "0"}};
}

std::optional<StoredPlacement> StoredPlacementFor(const SettingsStore& store,
                                                  const std::string& section,
                                                  const Screen& screen) {
  const std::string stored_ppi = ReadOr(store, section, kPixelsPerInchValue, "");
  // The texts are compared exactly, so a stored " 96" does not match 96.
  if (stored_ppi.empty() || stored_ppi != std::to_string(screen.pixels_per_inch)) {
    return std::nullopt;
  }
  std::string norm = ReadOr(store, section, WithScreenSize(kNormPosValue, screen), "");
  // The plain value is a fallback for an absent or empty sized one only; a malformed sized value
  // ends in no placement.
  if (norm.empty()) norm = ReadOr(store, section, kNormPosValue, "");
  const std::optional<Rect> rect = DecodeNormPos(norm);
  if (!rect) return std::nullopt;
  const std::optional<int> show_cmd = ParseInt(ReadOr(store, section, kShowCmdValue, ""));
  // An unreadable ShowCmd compares unequal and counts as not maximised; a window saved minimised
  // comes back normal.
  return StoredPlacement{*rect, show_cmd == static_cast<int>(ShowCmd::kMaximized)};
}

PlacementRules::PlacementRules(SettingsStore& store, PlacementWindow& window, std::string section,
                               Sizing sizing)
    : store_(store), window_(window), section_(std::move(section)), sizing_(sizing) {}

Rect OnVisibleScreen(const Rect& rect, const std::vector<Rect>& work_areas) {
  if (work_areas.empty()) return rect;
  const auto overlap = [&rect](const Rect& area) {
    // Held in 64 bits so that the product of width and height below cannot overflow an int.
    const int64_t width = std::min(rect.Right(), area.Right()) - std::max(rect.left, area.left);
    const int64_t height = std::min(rect.Bottom(), area.Bottom()) - std::max(rect.top, area.top);
    return width > 0 && height > 0 ? width * height : int64_t{0};
  };
  // max_element returns the first of equal areas, which is why a rectangle overlapping none goes
  // to the first work area.
  const Rect& area = *std::max_element(
      work_areas.begin(), work_areas.end(),
      [&overlap](const Rect& a, const Rect& b) { return overlap(a) < overlap(b); });
  Rect placed = rect;
  placed.width = std::min(rect.width, area.width);
  placed.height = std::min(rect.height, area.height);
  // The width was cut to the area's first, which keeps clamp's lower bound from passing its upper
  // one. On an area from 0 to 1920, a window 300 wide at 1900 moves to 1620.
  placed.left = std::clamp(rect.left, area.left, area.Right() - placed.width);
  placed.top = std::clamp(rect.top, area.top, area.Bottom() - placed.height);
  return placed;
}

Rect WithFrame(const Rect& rect, const FrameMargins& frame) {
  return {rect.left - frame.left, rect.top - frame.top, rect.width + frame.left + frame.right,
          rect.height + frame.top + frame.bottom};
}

Rect WithoutFrame(const Rect& outer, const FrameMargins& frame) {
  return {outer.left + frame.left, outer.top + frame.top, outer.width - frame.left - frame.right,
          outer.height - frame.top - frame.bottom};
}

std::vector<Rect> FirstStartPlaces(const std::vector<Size>& sizes,
                                   const std::vector<Rect>& work_areas, int title_bar) {
  const Rect area = work_areas.empty() ? Rect{0, 0, 1 << 20, 1 << 20} : work_areas.front();
  std::vector<Rect> places;
  int left = area.left + kFirstPlaceGap;
  int top = area.top + kFirstPlaceGap;
  int row_bottom = top;
  bool whole = true;
  for (const Size& size : sizes) {
    // A window starts a new row when it would pass the right gap, except at the row's start, where
    // wrapping would gain nothing. On a 1000-wide area at 0, widths 400 and 500 take 8 and 416; a
    // third, 300 wide, would start at 924 and wraps.
    if (left != area.left + kFirstPlaceGap && left + size.width > area.Right() - kFirstPlaceGap) {
      left = area.left + kFirstPlaceGap;
      top = row_bottom + kFirstPlaceGap;
    }
    const Rect place{left, top, size.width, size.height};
    whole = whole && place.Right() <= area.Right() && place.Bottom() <= area.Bottom();
    places.push_back(place);
    left = place.Right() + kFirstPlaceGap;
    row_bottom = std::max(row_bottom, place.Bottom());
  }
  if (whole) return places;
  // Even with a title bar height of 0 the cascade still advances by the gap.
  const int step = std::max(title_bar, kFirstPlaceGap);
  for (size_t i = 0; i < places.size(); ++i) {
    const int offset = static_cast<int>(i) * step;
    places[i] = OnVisibleScreen(
        {area.left + offset, area.top + offset, sizes[i].width, sizes[i].height}, {area});
  }
  return places;
}

void PlacementRules::Restore() {
  // Set before anything that may throw, so a showing whose restore fails is still saved on close.
  shown_since_save_ = true;
  const bool first = !placed_;
  placed_ = true;
  const std::optional<StoredPlacement> stored =
      StoredPlacementFor(store_, section_, window_.CurrentScreen());
  const FrameMargins frame = window_.Frame();
  if (stored) {
    const Rect placed =
        WithoutFrame(OnVisibleScreen(WithFrame(stored->normal, frame), window_.WorkAreas()), frame);
    if (sizing_ == Sizing::kFixed) {
      window_.MoveTo(placed.left, placed.top);
    } else {
      // The normal rectangle goes in before maximising, so it is the one the window has to return
      // to.
      window_.SetNormalRect(placed);
      if (stored->maximized) window_.Maximize();
    }
    restored_ = true;
  } else if (first && first_place) {
    const Rect outer = first_place(OuterRect(), window_.WorkAreas());
    const Rect place = WithoutFrame(outer, frame);
    window_.MoveTo(place.left, place.top);
    // The rectangle is read back after the move, so FrameDrawn can tell a later move from this
    // one.
    first_place_ = FirstPlaceMade{outer, window_.NormalRect()};
  }
  // Runs whether or not a stored place was found.
  if (on_restored) on_restored();
}

void PlacementRules::FrameDrawn() {
  // Returning before the exchange below keeps the first place pending for a later call in the
  // normal state.
  if (window_.CurrentShowCmd() != ShowCmd::kNormal) return;
  const FrameMargins frame = window_.Frame();
  // A first place made before the frame was known: the frame goes there,
  // unless the window has been moved since.
  const std::optional<FirstPlaceMade> first = std::exchange(first_place_, std::nullopt);
  if (first && first->normal == window_.NormalRect()) {
    // With an outer place at 8,8 and a frame of 4 left and 30 top, the normal rectangle belongs at
    // 12,38.
    const Rect place = WithoutFrame(first->outer, frame);
    if (place.left != first->normal.left || place.top != first->normal.top) {
      window_.MoveTo(place.left, place.top);
    }
  }
  const Rect outer = WithFrame(window_.NormalRect(), frame);
  const Rect placed = OnVisibleScreen(outer, window_.WorkAreas());
  if (placed == outer) return;
  const Rect normal = WithoutFrame(placed, frame);
  const Rect now = window_.NormalRect();
  // A fixed window is only moved, even when fitting cut its size; a sizeable one is resized only
  // when the cut changed it.
  if (sizing_ == Sizing::kFixed || (normal.width == now.width && normal.height == now.height)) {
    window_.MoveTo(normal.left, normal.top);
  } else {
    window_.SetNormalRect(normal);
  }
}

void PlacementRules::SaveOnClose() {
  if (shown_since_save_) Save(false);
}

void PlacementRules::SaveAtProgramEnd() {
  if (shown_since_save_) Save(true);
}

void PlacementRules::Save(bool visible) {
  // Cleared before the write, so a save that throws is not repeated at program end unless the
  // window is shown again.
  shown_since_save_ = false;
  store_.WriteAll(section_, PlacementValues(window_.CurrentShowCmd(), window_.NormalRect(),
                                            window_.CurrentScreen(), visible));
  if (on_saved) on_saved();
}

}  // namespace talvik::ui::common
