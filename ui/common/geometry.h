#pragma once

// Rectangles and sizes of the windows' layout, in pixels of the design
// (the toolkits measure their texts in the same pixels).

namespace talvik::ui::common {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Right and bottom exclusive: Right() is left + width.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  Rect Moved(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace talvik::ui::common
