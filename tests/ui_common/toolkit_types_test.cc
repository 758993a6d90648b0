// The concepts a toolkit's types must meet for DesktopProgram: a stand-in
// with every member is accepted, and one that forgets any single member the
// binding calls (or gives it another shape) is refused, so that a port that
// forgets it fails to compile at its program instead of deep in the binding.

#include "ui/common/toolkit_types.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvik::ui::common {
namespace {

// The member a stand-in leaves out; kNone: none.
enum class Forgotten {
  kNone,
  kPlacement,
  kTray,
  // Not a missing member but one of another shape: Tray() is there, but returns an object instead
  // of a reference.
  kTrayByValue,
  kSetAnimated,
  kSetToolTip,
  kSetFirstShowSteps,
  kLogLine,
  kAttachHeaderInfo,
  kRefreshHeader,
  kTableMeasured,
  kAsk,
  kQuickSearch,
  kLoad,
  kShowLogoInfo,
  kStopLogo,
  kDefaultCandidates,
};
using enum Forgotten;

// Only declared: the concepts look at the members' shapes, never call them.
template <Forgotten kLeftOut>
struct TrayStub {
  // An unmet requires clause takes the member out of overload resolution, so a concept that calls
  // it fails just as if the member had never been declared. The rest of the class stays as it is,
  // which lets one template stand for the whole stub and each of its gaps.
  void SetAnimated(bool on) requires(kLeftOut != kSetAnimated);
  void SetToolTip(const std::string& tip) requires(kLeftOut != kSetToolTip);
};

template <Forgotten kLeftOut>
struct Placed {
  // The left-out value is handed down to this base, so a window's stub loses placement() through
  // kPlacement in the same way as it loses its own members.
  PlacementRules& placement() requires(kLeftOut != kPlacement);
};

template <Forgotten kLeftOut>
struct MainWindowStub : Placed<kLeftOut> {
  // Two members that differ only in return type may stand together because their constraints
  // differ. At most one is met: kTray rules out both, kTrayByValue leaves the second, and any
  // other value leaves the first.
  TrayStub<kLeftOut>& Tray() requires(kLeftOut != kTray && kLeftOut != kTrayByValue);
  TrayStub<kLeftOut> Tray() requires(kLeftOut == kTrayByValue);
  // The steps are over std::string, so even the complete stub is refused when the concept is asked
  // about std::wstring.
  void SetFirstShowSteps(FirstShowSteps<std::string> steps) requires(kLeftOut !=
                                                                     kSetFirstShowSteps);
};

template <Forgotten kLeftOut>
struct LogWindowStub : Placed<kLeftOut> {
  void LogLine(const std::string& line) requires(kLeftOut != kLogLine);
};

struct HeaderWindowStub : Placed<kNone> {
  // This constructor is what sets the stub apart from a bare Placed<kNone>, which the refusal test
  // offers as a header window that cannot be made over a file list.
  explicit HeaderWindowStub(const FileList& list);
};

template <Forgotten kLeftOut>
struct FileListWindowStub : Placed<kLeftOut> {
  FileListWindowStub(FileList& list, Workflow& workflow);
  // Takes a pointer to this one header type. A LogWindowStub pointer does not convert to it, so
  // the complete stub is still refused when paired with that window.
  void AttachHeaderInfo(HeaderWindowStub* header) requires(kLeftOut != kAttachHeaderInfo);
  void RefreshHeader() requires(kLeftOut != kRefreshHeader);
  void TableMeasured(int index) requires(kLeftOut != kTableMeasured);
};

template <Forgotten kLeftOut>
struct ConfirmDialogStub {
  ConfirmAnswer Ask() requires(kLeftOut != kAsk);
};

template <Forgotten kLeftOut>
struct QuickSearchDialogStub {
  std::optional<std::string> QuickSearch() requires(kLeftOut != kQuickSearch);
};

template <Forgotten kLeftOut>
struct SplashStub {
  static std::vector<std::string> DefaultCandidates() requires(kLeftOut != kDefaultCandidates);
  void Load(const std::vector<std::string>& candidates) requires(kLeftOut != kLoad);
  void ShowLogoInfo() requires(kLeftOut != kShowLogoInfo);
  void StopLogo() requires(kLeftOut != kStopLogo);
};

// Start-up options put together from their fields, so that each can be
// left out or given another type.
struct PauseMs {
  int pause_ms = 0;
};
struct Candidates {
  std::vector<std::string> splash_candidates;
};
// The right field name with the wrong element type: SplashStub's Load takes std::string
// candidates.
struct WideCandidates {
  std::vector<std::wstring> splash_candidates;
};
struct DuringPause {
  std::function<void()> during_pause;
};
struct QuickSearchHook {
  std::function<std::optional<std::string>()> quick_search;
};
// The fields are inherited, so they are found in the options under their own names. Two bases with
// the same field name would make that name ambiguous, so WideCandidates has to replace Candidates
// in a list, not join it.
template <class... Fields>
struct Options : Fields... {};
using FullOptions = Options<PauseMs, Candidates, DuringPause, QuickSearchHook>;

// Gives the refusals below their meaning, since a concept that accepted nothing would pass those
// as well.
TEST(ToolkitTypesTest, StandInsWithEveryMemberAreAccepted) {
  // The inner parentheses keep the comma between template arguments from splitting the macro's
  // argument in two.
  EXPECT_TRUE((std::same_as<DirectoryText<FullOptions>, std::string>));
  EXPECT_TRUE((MainWindowType<MainWindowStub<kNone>, std::string>));
  EXPECT_TRUE(LogWindowType<LogWindowStub<kNone>>);
  EXPECT_TRUE(HeaderWindowType<HeaderWindowStub>);
  EXPECT_TRUE((FileListWindowType<FileListWindowStub<kNone>, HeaderWindowStub>));
  EXPECT_TRUE(ConfirmDialogType<ConfirmDialogStub<kNone>>);
  EXPECT_TRUE((QuickSearchDialogType<QuickSearchDialogStub<kNone>, std::string>));
  EXPECT_TRUE(SplashLibraryType<SplashStub<kNone>>);
  EXPECT_TRUE((StartupOptionsType<FullOptions, SplashStub<kNone>>));
}

TEST(ToolkitTypesTest, AStandInThatForgetsAMemberIsRefused) {
  struct Case {
    const char* forgotten;
    bool accepted;
  };
  // Each concept is worked out at compile time to a plain bool, and a missing member makes it
  // false instead of stopping the build. The table can therefore name every gap that slipped
  // through in one run. Each row departs in one point from a combination accepted above, so its
  // refusal can be put down to that point.
  const Case cases[] = {
      {"main window: placement()", MainWindowType<MainWindowStub<kPlacement>, std::string>},
      {"main window: Tray()", MainWindowType<MainWindowStub<kTray>, std::string>},
      {"main window: Tray() by value", MainWindowType<MainWindowStub<kTrayByValue>, std::string>},
      {"main window: Tray().SetAnimated",
       MainWindowType<MainWindowStub<kSetAnimated>, std::string>},
      {"main window: Tray().SetToolTip", MainWindowType<MainWindowStub<kSetToolTip>, std::string>},
      {"main window: SetFirstShowSteps",
       MainWindowType<MainWindowStub<kSetFirstShowSteps>, std::string>},
      {"main window: steps of another text", MainWindowType<MainWindowStub<kNone>, std::wstring>},
      {"log window: placement()", LogWindowType<LogWindowStub<kPlacement>>},
      {"log window: LogLine", LogWindowType<LogWindowStub<kLogLine>>},
      {"header window: made over the file list", HeaderWindowType<Placed<kNone>>},
      {"file list window: placement()",
       FileListWindowType<FileListWindowStub<kPlacement>, HeaderWindowStub>},
      {"file list window: AttachHeaderInfo",
       FileListWindowType<FileListWindowStub<kAttachHeaderInfo>, HeaderWindowStub>},
      {"file list window: another header window",
       FileListWindowType<FileListWindowStub<kNone>, LogWindowStub<kNone>>},
      {"file list window: RefreshHeader",
       FileListWindowType<FileListWindowStub<kRefreshHeader>, HeaderWindowStub>},
      {"file list window: TableMeasured",
       FileListWindowType<FileListWindowStub<kTableMeasured>, HeaderWindowStub>},
      {"confirmation: Ask", ConfirmDialogType<ConfirmDialogStub<kAsk>>},
      {"quick search: QuickSearch",
       QuickSearchDialogType<QuickSearchDialogStub<kQuickSearch>, std::string>},
      {"quick search: another text",
       QuickSearchDialogType<QuickSearchDialogStub<kNone>, std::wstring>},
      {"splash: Load", SplashLibraryType<SplashStub<kLoad>>},
      {"splash: ShowLogoInfo", SplashLibraryType<SplashStub<kShowLogoInfo>>},
      {"splash: StopLogo", SplashLibraryType<SplashStub<kStopLogo>>},
      {"splash: DefaultCandidates", SplashLibraryType<SplashStub<kDefaultCandidates>>},
      {"options: pause_ms",
       StartupOptionsType<Options<Candidates, DuringPause, QuickSearchHook>, SplashStub<kNone>>},
      {"options: splash_candidates",
       StartupOptionsType<Options<PauseMs, DuringPause, QuickSearchHook>, SplashStub<kNone>>},
      {"options: candidates of another type",
       StartupOptionsType<Options<PauseMs, WideCandidates, DuringPause, QuickSearchHook>,
                          SplashStub<kNone>>},
      {"options: during_pause",
       StartupOptionsType<Options<PauseMs, Candidates, QuickSearchHook>, SplashStub<kNone>>},
      {"options: quick_search",
       StartupOptionsType<Options<PauseMs, Candidates, DuringPause>, SplashStub<kNone>>},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.accepted) << c.forgotten;
}

}  // namespace
}  // namespace talvik::ui::common
