// Placement rules: what a save writes, when a restore applies what was
// stored and what it applies, when a window saves at all, and the order of
// the main window's handlers around them.

#include "ui/common/placement.h"

#include <gtest/gtest.h>

#include "tests/ui_common/fakes.h"

namespace talvik::ui::common {
namespace {

constexpr Screen kScreen{96, 1024, 768};

// A window that records what a restore does to it.
class FakeWindow : public PlacementWindow {
 public:
  Screen CurrentScreen() const override { return screen; }
  ShowCmd CurrentShowCmd() const override { return show_cmd; }
  Rect NormalRect() const override { return normal; }
  void MoveTo(int left, int top) override {
    normal.left = left;
    normal.top = top;
    calls.push_back("MoveTo");
  }
  void SetNormalRect(const Rect& rect) override {
    normal = rect;
    calls.push_back("SetNormalRect");
  }
  void Maximize() override {
    show_cmd = ShowCmd::kMaximized;
    calls.push_back("Maximize");
  }
  std::vector<Rect> WorkAreas() const override { return work_areas; }
  FrameMargins Frame() const override { return frame; }

  Screen screen = kScreen;
  FrameMargins frame;
  std::vector<Rect> work_areas;
  ShowCmd show_cmd = ShowCmd::kNormal;
  Rect normal{10, 20, 300, 200};
  Calls calls;
};

TEST(PlacementTest, NormPosIsLeftTopRightBottom) {
  EXPECT_EQ(EncodeNormPos({40, 60, 330, 343}), "40,60,370,403");
  const std::pair<const char*, std::optional<Rect>> cases[] = {
      {"40,60,370,403", Rect{40, 60, 330, 343}},
      {" 40, 60 ,370,403 ", Rect{40, 60, 330, 343}},
      {"-100,-50,0,10", Rect{-100, -50, 100, 60}},
      {"40,60,40,403", std::nullopt},  // no width
      {"40,60,370,60", std::nullopt},  // no height
      {"40,60,370", std::nullopt},
      {"40,60,370,403,1", std::nullopt},
      {"40,60,x,403", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, rect] : cases) EXPECT_EQ(DecodeNormPos(text), rect) << text;
  EXPECT_EQ(WithScreenSize("NormPos", kScreen), "NormPos(1024x768)");
}

TEST(PlacementTest, APlaceOffTheScreensComesBackInSight) {
  const Rect left{0, 0, 1024, 738};       // a task bar below
  const Rect right{1024, 0, 1280, 1024};  // a second screen
  struct Case {
    const char* what;
    Rect stored;
    std::vector<Rect> areas;
    Rect placed;
  };
  const Case cases[] = {
      {"whole on a screen", {100, 100, 300, 200}, {left, right}, {100, 100, 300, 200}},
      {"whole on the second", {1500, 500, 300, 200}, {left, right}, {1500, 500, 300, 200}},
      {"half off to the right", {900, 100, 300, 200}, {left}, {724, 100, 300, 200}},
      {"above the top", {100, -150, 300, 200}, {left}, {100, 0, 300, 200}},
      {"under the task bar", {100, 700, 300, 200}, {left}, {100, 538, 300, 200}},
      {"on a screen that is gone", {3000, 2000, 300, 200}, {left}, {724, 538, 300, 200}},
      {"mostly on the second", {1000, 100, 300, 200}, {left, right}, {1024, 100, 300, 200}},
      {"larger than the screen", {-50, -50, 2000, 900}, {left}, {0, 0, 1024, 738}},
      {"no screens known", {3000, 2000, 300, 200}, {}, {3000, 2000, 300, 200}},
  };
  for (const Case& c : cases) EXPECT_EQ(OnVisibleScreen(c.stored, c.areas), c.placed) << c.what;

  // A restore applies the place in sight, to a fixed window too.
  MemoryStore store;
  for (const Sizing sizing : {Sizing::kSizeable, Sizing::kFixed}) {
    store.WriteAll("Log", PlacementValues(ShowCmd::kNormal, {900, 700, 300, 200}, kScreen, true));
    FakeWindow window;
    window.normal = {0, 0, 300, 200};
    window.work_areas = {left};
    PlacementRules placement(store, window, "Log", sizing);
    placement.Restore();
    EXPECT_EQ(window.normal, (Rect{724, 538, 300, 200}));
  }
}

// A first start puts the four windows (main, file list, header, log) in
// rows where the screen has room for all of them whole, else cascades
// them a title bar apart; neither ever reaches past the work area.
TEST(PlacementTest, AFirstStartLaysTheWindowsOutWithoutCoveringAny) {
  const auto covers = [](const Rect& a, const Rect& b) {
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
  };
  // The outer sizes at 96 and 144 pixels per inch.
  const std::vector<Size> at96 = {{346, 358}, {262, 338}, {241, 264}, {446, 191}};
  const std::vector<Size> at144 = {{519, 537}, {393, 507}, {361, 396}, {669, 286}};
  struct Case {
    const char* what;
    std::vector<Size> sizes;
    Rect area;
    bool side_by_side;
  };
  const Case cases[] = {
      {"96 dpi on 1280 x 1024", at96, {0, 0, 1280, 994}, true},
      {"96 dpi on 1024 x 768", at96, {0, 0, 1024, 738}, true},
      {"144 dpi on 1280 x 1024", at144, {0, 0, 1280, 994}, true},
      {"a task bar on the left", at144, {60, 0, 1220, 1024}, true},
      {"144 dpi on 1024 x 768", at144, {0, 0, 1024, 738}, false},
  };
  for (const Case& c : cases) {
    const std::vector<Rect> places = FirstStartPlaces(c.sizes, {c.area}, 30);
    ASSERT_EQ(places.size(), c.sizes.size()) << c.what;
    bool covered = false;
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ((Size{places[i].width, places[i].height}), c.sizes[i]) << c.what;
      EXPECT_EQ(OnVisibleScreen(places[i], {c.area}), places[i]) << c.what << " " << i;
      for (size_t j = 0; j < i; ++j) covered = covered || covers(places[i], places[j]);
      if (!c.side_by_side && i > 0) {
        // Cascaded: the title bar of each earlier window stays in sight.
        EXPECT_GE(places[i].top - places[i - 1].top, 30) << c.what << " " << i;
      }
    }
    EXPECT_EQ(covered, !c.side_by_side) << c.what;
  }
  EXPECT_EQ(FirstStartPlaces(at96, {{0, 0, 1280, 994}}, 30).front(), (Rect{8, 8, 346, 358}));
}

// Placement counts the frame the toolkit leaves out of the normal
// rectangle: a first place and a restored one keep the title bar on the
// screen, and a frame that arrives after the showing is brought back in.
TEST(PlacementTest, TheFrameStaysOnTheScreen) {
  const FrameMargins frame{4, 20, 4, 4};
  const std::vector<Rect> areas = {{0, 0, 1024, 738}};
  MemoryStore store;
  FakeWindow window;
  window.work_areas = areas;
  window.normal = {0, 0, 254, 330};
  window.frame = frame;
  PlacementRules first(store, window, "List", Sizing::kSizeable);
  first.first_place = [](const Rect& outer, const std::vector<Rect>&) {
    EXPECT_EQ(outer, (Rect{-4, -20, 262, 354}));
    return Rect{8, 8, outer.width, outer.height};
  };
  first.Restore();
  EXPECT_EQ(window.normal, (Rect{12, 28, 254, 330}));
  EXPECT_EQ(first.OuterRect(), (Rect{8, 8, 262, 354}));

  // Stored by its inner rectangle with the bottom at the work area's edge.
  store.WriteAll("Log", PlacementValues(ShowCmd::kNormal, {100, 500, 430, 238}, kScreen, true));
  FakeWindow log;
  log.work_areas = areas;
  log.frame = frame;
  PlacementRules restored(store, log, "Log", Sizing::kSizeable);
  restored.Restore();
  EXPECT_EQ(log.normal, (Rect{100, 734 - 238, 430, 238}));

  // No frame known when shown: the window manager's arrives afterwards.
  FakeWindow late;
  late.work_areas = areas;
  late.normal = {8, 8, 254, 330};
  PlacementRules framed(store, late, "Late", Sizing::kFixed);
  framed.Restore();
  EXPECT_EQ(late.normal.top, 8);
  late.frame = frame;
  late.calls.clear();
  framed.FrameDrawn();
  EXPECT_EQ(late.normal, (Rect{8, 20, 254, 330}));
  framed.FrameDrawn();  // already in
  EXPECT_EQ(late.calls, (Calls{"MoveTo"}));

  // First placed before the frame was known: the frame goes to the place.
  FakeWindow unframed;
  unframed.work_areas = areas;
  PlacementRules corner(store, unframed, "Corner", Sizing::kFixed);
  corner.first_place = [](const Rect& outer, const std::vector<Rect>&) {
    return Rect{8, 8, outer.width, outer.height};
  };
  corner.Restore();
  EXPECT_EQ(unframed.normal.left, 8);
  unframed.frame = frame;
  corner.FrameDrawn();
  EXPECT_EQ(corner.OuterRect().left, 8);
  EXPECT_EQ(corner.OuterRect().top, 8);
}

TEST(PlacementTest, SaveWritesEveryValueOnCloseAndAtTheEnd) {
  MemoryStore store;
  FakeWindow window;
  PlacementRules placement(store, window, "List", Sizing::kSizeable);
  placement.Restore();
  window.normal = {500, 100, 300, 350};
  placement.SaveOnClose();
  const std::map<std::string, std::string> expected = {
      {"Flags", "0"},
      {"ShowCmd", "1"},
      {"PixelsPerInch", "96"},
      {"MinMaxPos", "-1,-1,-1,-1"},
      {"MinMaxPos(1024x768)", "-1,-1,-1,-1"},
      {"NormPos", "500,100,800,450"},
      {"NormPos(1024x768)", "500,100,800,450"},
      {"Visible", "0"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(store.Read("List", name), value) << name;
  EXPECT_EQ(store.values.size(), expected.size());

  placement.Restore();
  window.show_cmd = ShowCmd::kMinimized;
  placement.SaveAtProgramEnd();
  EXPECT_EQ(store.Read("List", "Visible"), "1");
  EXPECT_EQ(store.Read("List", "ShowCmd"), "2");
}

TEST(PlacementTest, AWindowSavesOnlyWhenShownSinceItsLastSave) {
  // Each step: "show", "close" or "end"; then how many saves were made.
  const std::pair<std::vector<const char*>, int> cases[] = {
      {{"end"}, 0},                   // never shown
      {{"close"}, 0},                 // never shown
      {{"show", "close", "end"}, 1},  // saved on close, not again
      {{"show", "end"}, 1},           // saved at the end
      {{"show", "close", "show", "end"}, 2},
      {{"show", "close", "close"}, 1},
  };
  for (const auto& [steps, saves] : cases) {
    MemoryStore store;
    FakeWindow window;
    PlacementRules placement(store, window, "Log", Sizing::kSizeable);
    for (const std::string step : steps) {
      if (step == "show") placement.Restore();
      if (step == "close") placement.SaveOnClose();
      if (step == "end") placement.SaveAtProgramEnd();
    }
    EXPECT_EQ(store.writes, saves) << steps.size() << " steps, first " << steps.front();
  }
}

// What a restore finds stored, and what it does with it.
struct RestoreCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> stored;
  Sizing sizing;
  Calls calls;
  Rect normal;  // afterwards
};

TEST(PlacementTest, RestoreAppliesOnlyAStoredPlaceOfTheSameResolution) {
  const Rect designed{10, 20, 300, 200};
  const RestoreCase cases[] = {
      {"nothing stored", {}, Sizing::kSizeable, {}, designed},
      {"sizeable",
       {{"PixelsPerInch", "96"}, {"NormPos", "500,100,800,450"}},
       Sizing::kSizeable,
       {"SetNormalRect"},
       {500, 100, 300, 350}},
      {"fixed size: the position alone",
       {{"PixelsPerInch", "96"}, {"NormPos", "500,100,800,450"}},
       Sizing::kFixed,
       {"MoveTo"},
       {500, 100, 300, 200}},
      {"another resolution",
       {{"PixelsPerInch", "120"}, {"NormPos", "500,100,800,450"}},
       Sizing::kSizeable,
       {},
       designed},
      {"no resolution", {{"NormPos", "500,100,800,450"}}, Sizing::kSizeable, {}, designed},
      {"unreadable",
       {{"PixelsPerInch", "96"}, {"NormPos", "500,100"}},
       Sizing::kSizeable,
       {},
       designed},
      {"this screen size first",
       {{"PixelsPerInch", "96"},
        {"NormPos", "500,100,800,450"},
        {"NormPos(1024x768)", "5,6,105,56"}},
       Sizing::kSizeable,
       {"SetNormalRect"},
       {5, 6, 100, 50}},
      {"another screen size: the plain one",
       {{"PixelsPerInch", "96"},
        {"NormPos", "500,100,800,450"},
        {"NormPos(800x600)", "5,6,105,56"}},
       Sizing::kSizeable,
       {"SetNormalRect"},
       {500, 100, 300, 350}},
      {"maximised",
       {{"PixelsPerInch", "96"}, {"NormPos", "500,100,800,450"}, {"ShowCmd", "3"}},
       Sizing::kSizeable,
       {"SetNormalRect", "Maximize"},
       {500, 100, 300, 350}},
      {"a fixed-size window is not maximised",
       {{"PixelsPerInch", "96"}, {"NormPos", "500,100,800,450"}, {"ShowCmd", "3"}},
       Sizing::kFixed,
       {"MoveTo"},
       {500, 100, 300, 200}},
  };
  for (const RestoreCase& c : cases) {
    MemoryStore store;
    for (const auto& [name, value] : c.stored) store.Set("Header", name, value);
    FakeWindow window;
    PlacementRules placement(store, window, "Header", c.sizing);
    placement.Restore();
    EXPECT_EQ(window.calls, c.calls) << c.what;
    EXPECT_EQ(window.normal, c.normal) << c.what;
    EXPECT_EQ(placement.restored(), !c.calls.empty()) << c.what;
  }
}

TEST(PlacementTest, HandlersRunAfterRestoreAndSaveAndFailuresLeaveThem) {
  MemoryStore store;
  FakeWindow window;
  PlacementRules placement(store, window, "TCure", Sizing::kFixed);
  Calls calls;
  placement.on_restored = [&] { calls.push_back("restored " + placement.section()); };
  placement.on_saved = [&] {
    calls.push_back(store.Contains("TCure", "NormPos") ? "saved after" : "saved before");
  };
  placement.Restore();
  placement.SaveOnClose();
  EXPECT_EQ(calls, (Calls{"restored TCure", "saved after"}));

  // A value that cannot be written ends the save before its handler; the
  // window counts as saved.
  store.fail_writes = true;
  placement.Restore();
  EXPECT_THROW(placement.SaveOnClose(), Error);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_NO_THROW(placement.SaveAtProgramEnd());
}

}  // namespace
}  // namespace talvik::ui::common
