#pragma once

// What a toolkit's types must have for DesktopProgram (desktop_program.h)
// to bind them: one concept per role, each naming the members the binding
// calls. A port whose window lacks one of them fails to compile where it
// names its DesktopProgram, with the concept and the missing member in the
// message, not deep inside the binding.
//
// `Path` is the toolkit's text of a directory (QString, std::string): what
// the quick search yields, taken from the start-up options (DirectoryText).

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/working_state.h"
#include "ui/common/main_window.h"
#include "ui/common/placement.h"

namespace talvik {
class FileList;
class Workflow;
}  // namespace talvik

namespace talvik::ui::common {

// The toolkit's text of a directory: what the quick search of the start-up
// options `Options` yields.
template <class Options>
using DirectoryText =
    typename std::invoke_result_t<const decltype(Options::quick_search)&>::value_type;

// A window that keeps its placement in a section of ApplicationKey.
template <class T>
concept PlacedWindowType = requires(T& window) {
  { window.placement() } -> std::convertible_to<PlacementRules&>;
};

// The main window's notification-area icon: animated while a scan or run
// works, its tip saying how far.
template <class T>
concept TrayIconType = requires(T& tray, bool on, const std::string& tip) {
  tray.SetAnimated(on);
  tray.SetToolTip(tip);
};

// The main window: its tray icon (the window's own, by reference) and what
// its first showing does, told once in step 3.
template <class T, class Path>
concept MainWindowType = PlacedWindowType<T> && requires(T& window, FirstShowSteps<Path> steps) {
  requires std::is_lvalue_reference_v<decltype(window.Tray())>;
  requires TrayIconType<std::remove_reference_t<decltype(window.Tray())>>;
  window.SetFirstShowSteps(std::move(steps));
};

// The results log, made without arguments: the window side of a log line.
template <class T>
concept LogWindowType = PlacedWindowType<T> && std::constructible_from<T> &&
    requires(T& window, const std::string& line) {
  window.LogLine(line);
};

// The header information window, made over the file list.
template <class T>
concept HeaderWindowType = PlacedWindowType<T> && std::constructible_from<T, FileList&>;

// The file list window, made over the file list and the workflow: the
// header window attached to it (and detached, with nullptr), refreshed
// after a scan or run and when the selected entry's table was measured.
template <class T, class HeaderWindow>
concept FileListWindowType = PlacedWindowType<T> &&
    std::constructible_from<T, FileList&, Workflow&> &&
    requires(T& window, HeaderWindow* header, int index) {
  window.AttachHeaderInfo(header);
  window.AttachHeaderInfo(nullptr);
  window.RefreshHeader();
  window.TableMeasured(index);
};

// The backup confirmation: its modal answer.
template <class T>
concept ConfirmDialogType = requires(T& dialog) {
  { dialog.Ask() } -> std::same_as<ConfirmAnswer>;
};

// The quick search dialog, made without arguments: the directory of the
// base the user chose, or nothing.
template <class T, class Path>
concept QuickSearchDialogType = std::constructible_from<T> && requires(T& dialog) {
  { dialog.QuickSearch() } -> std::convertible_to<std::optional<Path>>;
};

// The splash library: loaded from the first of its candidates that loads
// (DefaultCandidates() when the options give none), then its two entry
// points.
template <class T>
concept SplashLibraryType = std::default_initializable<T> && requires(T& splash) {
  splash.Load(T::DefaultCandidates());
  splash.ShowLogoInfo();
  splash.StopLogo();
};

// The start-up options: the pause with the splash up, where to look for the
// splash library (as DefaultCandidates() gives them), what runs as the pause
// begins, and a quick search in place of the dialog (empty: the dialog).
template <class T, class Splash>
concept StartupOptionsType = std::move_constructible<T> && requires(const T& options) {
  { options.pause_ms } -> std::convertible_to<int>;
  requires std::same_as < std::remove_cvref_t<decltype(options.splash_candidates)>,
  decltype(Splash::DefaultCandidates()) > ;
  { options.during_pause } -> std::convertible_to<std::function<void()>>;
  requires std::same_as < std::remove_cvref_t<decltype(options.quick_search)>,
  typename FirstShowSteps<DirectoryText<T>>::QuickSearch > ;
};

}  // namespace talvik::ui::common
