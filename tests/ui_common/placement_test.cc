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

  Screen screen = kScreen;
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
    FormPlacement placement(store, window, "Log", sizing);
    placement.Restore();
    EXPECT_EQ(window.normal, (Rect{724, 538, 300, 200}));
  }
}

// First shown with nothing stored, the file list sits in the corner and
// the header window beside it, not on top of it; later showings and stored
// places leave the rule out.
TEST(PlacementTest, FirstPlacesSideBySide) {
  const std::vector<Rect> areas = {{0, 0, 1024, 738}};
  const Rect list = FileListFirstPlace({0, 0, 254, 330}, areas);
  EXPECT_EQ(list, (Rect{8, 8, 254, 330}));
  EXPECT_EQ(HeaderFirstPlace({0, 0, 231, 270}, list, areas), (Rect{270, 8, 231, 270}));
  // Beside a list at the right edge, it stays on the screen.
  EXPECT_EQ(HeaderFirstPlace({0, 0, 231, 270}, {900, 8, 254, 330}, areas).Right(), 1024);

  MemoryStore store;
  FakeWindow window;
  window.work_areas = areas;
  FormPlacement placement(store, window, "List", Sizing::kSizeable);
  placement.FirstPlace = FileListFirstPlace;
  window.normal = {0, 0, 254, 330};
  placement.Restore();
  EXPECT_EQ(window.normal, (Rect{8, 8, 254, 330}));
  window.normal = {300, 300, 254, 330};  // moved, not saved
  placement.Restore();
  EXPECT_EQ(window.normal, (Rect{300, 300, 254, 330}));

  FakeWindow stored_window;
  store.WriteAll("Header", PlacementValues(ShowCmd::kNormal, {500, 60, 231, 270}, kScreen, true));
  FormPlacement stored(store, stored_window, "Header", Sizing::kFixed);
  stored.FirstPlace = FileListFirstPlace;
  stored.Restore();
  EXPECT_EQ(stored_window.normal.left, 500);
}

TEST(PlacementTest, SaveWritesEveryValueOnCloseAndAtTheEnd) {
  MemoryStore store;
  FakeWindow window;
  FormPlacement placement(store, window, "List", Sizing::kSizeable);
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
    FormPlacement placement(store, window, "Log", Sizing::kSizeable);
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
    FormPlacement placement(store, window, "Header", c.sizing);
    placement.Restore();
    EXPECT_EQ(window.calls, c.calls) << c.what;
    EXPECT_EQ(window.normal, c.normal) << c.what;
    EXPECT_EQ(placement.restored(), !c.calls.empty()) << c.what;
  }
}

TEST(PlacementTest, HandlersRunAfterRestoreAndSaveAndFailuresLeaveThem) {
  MemoryStore store;
  FakeWindow window;
  FormPlacement placement(store, window, "TCure", Sizing::kFixed);
  Calls calls;
  placement.OnRestorePlacement = [&] { calls.push_back("restored " + placement.section()); };
  placement.OnSavePlacement = [&] {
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
