#pragma once

// Text colours the windows use, as red, green, blue.

namespace talvik::ui::common {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};

}  // namespace talvik::ui::common
