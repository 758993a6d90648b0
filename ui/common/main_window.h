#pragma once

// The main window, without the window: its caption and texts, the
// directory it restores and saves, what its first showing does between
// restoring its placement and becoming visible, and its two buttons.
//
// Every showing restores the placement of section "TCure" and then the
// last drive and directory (an error there is shown in the error box and
// the showing goes on). The first showing then pauses kStartupPauseMs with
// events dispatched while the splash stays up, takes the splash down,
// offers the quick search and, when a base was chosen there, opens on its
// directory: the drive selector first falls in line with the directory
// list, then the directory list moves to the base. Saving the placement
// writes "Drive" and "Directory".
//
// The splash stays on top of every window: during the first showing it is
// taken down before any box comes up, and then the pause, whose only use is
// to keep the splash up, is skipped.
//
// "Проверить базу данных" is the check run on the directory list's current
// directory; "Закончить работу" and the close box both ask a running scan
// or run to stop after the file in hand (the log and the tray tip say so),
// and close the window once it has: the windows stay up until then.

#include <functional>
#include <optional>
#include <string>

#include "ui/common/placement.h"

namespace talvik {
class WorkingState;
class Workflow;
}  // namespace talvik

namespace talvik::ui::common {

class MessageBoxPort;
class SettingsStore;

// How long the splash stays up before the main window appears.
inline constexpr int kStartupPauseMs = 3000;

struct MainWindowDesign {
  static constexpr int kClientWidth = 330;
  static constexpr int kClientHeight = 323;
  static constexpr const char* kPrompt = "Выберите каталог содержащий базу данных:";
  static constexpr const char* kCheckCaption = "Проверить базу данных";
  static constexpr const char* kFinishCaption = "Закончить работу";
  // The option of a deep check: every record of every table looked at.
  static constexpr const char* kDeepCheckCaption = "Подробная проверка";
  static constexpr const char* kDeepCheckTip =
      "Проверять и каждую запись таблиц: поврежденные записи, чужие байты в полях. Записи не "
      "изменяются";
  // The footer line with the maker's line, shadowed.
  static constexpr const char* kFooter = "Гримбол · ТАЛВИК · проверка и ремонт таблиц DBF";
};

// The port to the directory chooser: a drive selector and a directory list
// that behave as one, the list's directory always the process's current one.
class DirectoryChooserPort {
 public:
  virtual ~DirectoryChooserPort() = default;
  // The drive shown, as "Drive" stores it: its letter in lower case, or,
  // for an entry without a letter (drive_entries.h), its root.
  virtual std::string Drive() const = 0;
  // The root of the drive shown.
  virtual std::string DriveRoot() const = 0;
  // Shows the drive that `drive` names, as StoredDrive gives it: a letter
  // (one character, any case) or an entry's root; false, with nothing
  // changed, when there is none.
  virtual bool SetDrive(const std::string& drive) = 0;
  // The drive selector shows the drive that holds `path` (of several, the
  // one that holds it most closely; of equal ones, the one shown).
  virtual void FollowDirectory(const std::string& path) = 0;
  // The directory list's current directory.
  virtual std::string Directory() const = 0;
  // Makes `path` the current directory of the list and the process; throws
  // talvik::Error ("PATH: File not found", ...) and changes nothing when it
  // cannot.
  virtual void SetDirectory(const std::string& path) = 0;
  // Where the list goes when the drive with root `root` is picked: the
  // directory last current on that drive where the system keeps one per
  // drive (Windows), else the root.
  virtual std::string DriveDirectory(const std::string& root) const { return root; }
};

// The port to what the first showing does besides the chooser.
class FirstShowPort {
 public:
  virtual ~FirstShowPort() = default;
  // Waits `ms` milliseconds while window events keep being dispatched.
  virtual void Pause(int ms) = 0;
  // The splash library's StopLogo, when it was found.
  virtual void StopLogo() = 0;
  // The quick search: the directory of the base the user chose, or nothing.
  virtual std::optional<std::string> QuickSearch() = 0;
};

// What the program tells the main window its first showing does between
// restoring its placement and becoming visible; `Path` is the toolkit's
// text of a directory.
template <class Path>
struct FirstShowSteps {
  // The quick search of registered bases: the directory of the base the
  // user chose, or nothing.
  using QuickSearch = std::function<std::optional<Path>()>;
  int pause_ms = 0;                    // the splash stays up this long
  std::function<void()> during_pause;  // runs as the pause begins
  std::function<void()> stop_logo;     // the splash library's StopLogo
  QuickSearch quick_search;            // may choose the directory
};

class MainWindow {
 public:
  MainWindow(Workflow& workflow, WorkingState& state, SettingsStore& store,
             DirectoryChooserPort& chooser)
      : workflow_(workflow), state_(state), store_(store), chooser_(chooser) {}

  // The caption it is created with: kMainCaptionPrefix and the product
  // version.
  static std::string Caption();

  void SetPauseMs(int ms) { pause_ms_ = ms; }

  // The window is about to become visible: restores `placement` (which runs
  // RestoreDriveAndDirectory after it) and, the first time, runs
  // OnFirstShow; each in its own handler, its failure shown through `boxes`.
  void OnShowing(PlacementRules& placement, FirstShowPort& first_show, MessageBoxPort& boxes);

  // Run once the placement is restored: "Drive" (default DefaultDrive()) and
  // "Directory" (default DefaultDirectory()) of the key itself. The drive
  // is the value's first character, or the whole value when that is an
  // entry's root (StoredDrive). A drive value that is empty or names no
  // drive here is passed over: setting the directory moves the drive
  // selector along.
  void RestoreDriveAndDirectory();
  // Run once the placement is saved: "Drive" and "Directory".
  void SaveDriveAndDirectory();
  // The first showing, between the placement restored and the window
  // visible: the pause, the splash down, the quick search.
  void OnFirstShow(FirstShowPort& first_show);
  // The user picked the drive whose root is `root` in the drive selector
  // (which shows it now): the directory list moves to that drive's
  // directory (DriveDirectory; its root when that is gone) unless it is on
  // that drive already, that is, unless the selector following the list
  // would show an entry of that root. A root that cannot be entered leaves
  // the list where it was and the picked drive shown, and throws.
  void OnDrivePicked(const std::string& root);
  // The deep check option was ticked or cleared: every check from now on
  // (this window's and the file list's) reads every record, or not.
  void OnDeepCheckToggled(bool ticked);
  // "Проверить базу данных": the check run on the list's directory. One that was
  // removed since it was chosen ends with the error (Workflow::CheckRun),
  // and the list moves to what is left of its path.
  void OnCheckClicked();
  // "Закончить работу", before the window closes: a scan or run in progress ends
  // after the table in hand (Workflow::RequestStop).
  void OnFinishClicked();
  // The user asks the window to close (the finish button, the close box,
  // the system menu). True when it closes now. During a scan or run it
  // stays (false): the work ends after the table in hand, and the toolkit
  // asks CloseDue now and then, closing the window once it says so.
  bool OnCloseRequested();
  // A close was put off, and the work it waited for has ended.
  bool CloseDue() const;
  // How often the toolkit asks CloseDue while a close is put off.
  static constexpr int kCloseRetryMs = 50;
  // The window is closing (the finish button, the close box, the system
  // menu): its placement is saved when it is visible (a failure shown
  // through `boxes`; the window closes all the same), then every box and
  // dialog answers its cancel result at once. The toolkit then ends its
  // event loop once control is back in it.
  void OnClosing(PlacementRules& placement, bool visible, MessageBoxPort& boxes);

  // True once the window has been shown.
  bool ShownOnce() const { return shown_once_; }
  // The base chosen in the quick search at start-up; empty when none.
  const std::string& ChosenBasePath() const { return chosen_base_path_; }

 private:
  // OnFirstShow with the splash up or, when a box took it down, without the
  // pause and the second StopLogo.
  void OnFirstShow(FirstShowPort& first_show, bool& splash_up);

  Workflow& workflow_;
  WorkingState& state_;
  SettingsStore& store_;
  DirectoryChooserPort& chooser_;
  int pause_ms_ = kStartupPauseMs;
  bool shown_once_ = false;
  std::string chosen_base_path_;
  bool close_put_off_ = false;
};

}  // namespace talvik::ui::common
