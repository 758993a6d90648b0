#pragma once

// The placement of one window in a section of ApplicationKey: restored
// every time the window is shown, but only when the screen's pixels per
// inch equal the stored ones; saved when the user closes the window and, as
// the program ends, for a window not saved since it was last shown. A
// window never shown writes nothing.
//
// Values of the section, every one a string:
//   "Flags"          "0"
//   "ShowCmd"        "1" normal, "2" minimised, "3" maximised
//   "PixelsPerInch"  the screen's logical dots per inch
//   "MinMaxPos"      "-1,-1,-1,-1" (no separate minimised/maximised places)
//   "NormPos"        left,top,right,bottom of the window's normal rectangle
//                    (right and bottom exclusive)
//   "MinMaxPos(WxH)", "NormPos(WxH)"  the same again, W x H the screen size
//   "Visible"        "1" saved as the program ended, "0" saved on close
// A restore takes "NormPos(WxH)" of the current screen size first, then
// "NormPos"; a fixed-size window takes only its position from it, and only
// a sizeable one is maximised again. What it applies always lies on a
// screen there is now (OnVisibleScreen).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/common/application_key.h"
#include "ui/common/geometry.h"

namespace talvik::ui::common {

inline constexpr const char* kFlagsValue = "Flags";
inline constexpr const char* kShowCmdValue = "ShowCmd";
inline constexpr const char* kPixelsPerInchValue = "PixelsPerInch";
inline constexpr const char* kMinMaxPosValue = "MinMaxPos";
inline constexpr const char* kNormPosValue = "NormPos";
inline constexpr const char* kVisibleValue = "Visible";

enum class ShowCmd { kNormal = 1, kMinimized = 2, kMaximized = 3 };

// The screen a window is on.
struct Screen {
  int pixels_per_inch = 96;
  int width = 0;
  int height = 0;
};

enum class Sizing { kSizeable, kFixed };

// "NAME(WxH)" for the screen's size.
std::string WithScreenSize(const std::string& name, const Screen& screen);
// "left,top,right,bottom".
std::string EncodeNormPos(const Rect& rect);
// The rectangle of "left,top,right,bottom"; nothing when the text is not
// four integers or the rectangle is empty.
std::optional<Rect> DecodeNormPos(const std::string& text);

// Every value a save writes, in order.
std::vector<SettingsStore::Value> PlacementValues(ShowCmd show_cmd, const Rect& normal,
                                                  const Screen& screen, bool visible);

// What a restore would apply from `section`: nothing when no resolution is
// stored, when it is another than `screen`'s, or when no usable NormPos is.
struct StoredPlacement {
  Rect normal;
  bool maximized = false;
};
std::optional<StoredPlacement> StoredPlacementFor(const SettingsStore& store,
                                                  const std::string& section, const Screen& screen);

// `rect` moved, and cut to size if need be, so that it lies whole on the
// work area it overlaps most (the first when it overlaps none): a place
// stored on a screen that has since gone or shrunk comes back in sight.
// Unchanged when it lies whole on one already, or when none is known.
Rect OnVisibleScreen(const Rect& rect, const std::vector<Rect>& work_areas);

// The frame the system draws around a window, in pixels on each side of
// its normal rectangle: nothing where the normal rectangle holds it already
// (Win32), the title bar and borders where it leaves them out (Qt).
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const FrameMargins&) const = default;
};
// `rect` with its frame around it, and back.
Rect WithFrame(const Rect& rect, const FrameMargins& frame);
Rect WithoutFrame(const Rect& outer, const FrameMargins& frame);

// Where a window goes when it is first shown and no place is stored, from
// its rectangle as created, frame included, and the work areas
// (PlacementRules::first_place). It gives the place, frame included.
using FirstPlaceRule = std::function<Rect(const Rect& window, const std::vector<Rect>& work_areas)>;
// The gap between the first places, and between them and the work area's
// edge.
inline constexpr int kFirstPlaceGap = 8;
// The first places of the program's windows, frames included, in the order
// of `sizes`, when none is stored. In rows across the first work area, a
// gap apart, each row under the tallest window of the one above, when that
// leaves every window whole on it: none covers another. Else cascaded from
// the work area's corner, each window `title_bar` lower and to the right of
// the one before, so that every title bar stays in sight.
std::vector<Rect> FirstStartPlaces(const std::vector<Size>& sizes,
                                   const std::vector<Rect>& work_areas, int title_bar);

// The port to the window whose placement is kept.
class PlacementWindow {
 public:
  virtual ~PlacementWindow() = default;

  virtual Screen CurrentScreen() const = 0;
  virtual ShowCmd CurrentShowCmd() const = 0;
  // The rectangle of the window in its normal state (also while it is
  // minimised or maximised).
  virtual Rect NormalRect() const = 0;
  // A fixed-size window: moves it, its size kept.
  virtual void MoveTo(int left, int top) = 0;
  // A sizeable window: its position and size.
  virtual void SetNormalRect(const Rect& rect) = 0;
  virtual void Maximize() = 0;
  // The work areas of the screens there are now (the desktop without its
  // task bars); none when the toolkit cannot tell.
  virtual std::vector<Rect> WorkAreas() const { return {}; }
  // The frame around NormalRect; before the window is first shown, the
  // frame the toolkit expects it to get.
  virtual FrameMargins Frame() const { return {}; }
  // The height of a title bar, frame included.
  virtual int TitleBarHeight() const { return 0; }
};

class PlacementRules {
 public:
  PlacementRules(SettingsStore& store, PlacementWindow& window, std::string section, Sizing sizing);
  PlacementRules(const PlacementRules&) = delete;
  PlacementRules& operator=(const PlacementRules&) = delete;
  virtual ~PlacementRules() = default;

  const std::string& section() const { return section_; }

  // Run after a restore and after a save (the main window's handlers).
  // They may throw talvik::Error; so may a save (a value that cannot be
  // written), after which its handler does not run.
  std::function<void()> on_restored;
  std::function<void()> on_saved;
  // Where the window goes on its first showing when no place is stored;
  // empty: where the toolkit puts it. Only its position is taken.
  FirstPlaceRule first_place;

  // The window's normal rectangle now, frame included.
  Rect OuterRect() const { return WithFrame(window_.NormalRect(), window_.Frame()); }
  int TitleBarHeight() const { return window_.TitleBarHeight(); }

  // The window is about to become visible.
  void Restore();
  // The system has put the frame around the shown window: a window first
  // placed before its frame was known goes where the frame counts (unless
  // moved since), and one that reaches past the work area is moved back
  // in, frame included.
  void FrameDrawn();
  // The user closed the window.
  void SaveOnClose();
  // The program ends.
  void SaveAtProgramEnd();

  // True once a stored place was applied; until then the window keeps its
  // designed size and position.
  bool restored() const { return restored_; }

 private:
  void Save(bool visible);

  SettingsStore& store_;
  PlacementWindow& window_;
  std::string section_;
  Sizing sizing_;
  bool shown_since_save_ = false;
  bool restored_ = false;
  bool placed_ = false;  // shown once at least
  // The first place, frame included, and where it put the window, until
  // the frame is drawn.
  struct FirstPlaceMade {
    Rect outer;
    Rect normal;
  };
  std::optional<FirstPlaceMade> first_place_;
};

}  // namespace talvik::ui::common
