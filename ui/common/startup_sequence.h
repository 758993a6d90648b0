#pragma once

// The start-up and the end of the desktop program, the same under every
// toolkit. Start-up, in order:
//   1. the splash library is loaded and asked to show its logo;
//   2. the windows are created hidden, in kCreationOrder: the main window
//      (which sets its caption), the results log, the file list, the header
//      information, the backup confirmation and the quick search (which
//      reads the registered bases as it is created);
//   3. they are connected: the header window to the file list window, the
//      tray and the file list window to the workflow, the log window to
//      the working state's log lines, the confirmation to its question, the
//      engine's progress to the workflow's port (which keeps the windows
//      alive while one table is worked on, desktop_port.h);
//   4. the main window is shown (MainWindow::OnShowing: placement, last drive
//      and directory, pause, splash down, quick search).
// The event loop then runs until the main window has closed; it is not
// entered at all when that happened during start-up.
//
// The end: the main window's closing (by the finish button, the close box
// or the system menu) saves its placement and closes the modal gate, so
// that a run still going on inside its handler finishes without waiting
// for anyone; the event loop ends once control is back in it. Then every
// window that remembers its placement saves it, where it has not since it
// was last shown (kPlacedWindows, in that order), the connections are
// undone, the tray stops, and the windows are destroyed in the reverse
// order of their creation.

#include <array>
#include <functional>
#include <string>

#include "ui/common/application_key.h"

namespace talvik {
enum class ConfirmAnswer;
class WorkingState;
}  // namespace talvik

namespace talvik::ui::common {

class DesktopWorkflowPort;
class PlacementRules;
class MessageBoxPort;

enum class ProgramWindow { kMain, kLog, kFileList, kHeader, kConfirm, kQuickSearch };

inline constexpr std::array<ProgramWindow, 6> kCreationOrder = {
    ProgramWindow::kMain,   ProgramWindow::kLog,     ProgramWindow::kFileList,
    ProgramWindow::kHeader, ProgramWindow::kConfirm, ProgramWindow::kQuickSearch};

// A window that remembers its placement, and the section it keeps it in.
struct PlacedWindow {
  ProgramWindow window;
  const char* section;
};
inline constexpr std::array<PlacedWindow, 4> kPlacedWindows = {{
    {ProgramWindow::kMain, kMainWindowSection},
    {ProgramWindow::kLog, kLogSection},
    {ProgramWindow::kFileList, kFileListSection},
    {ProgramWindow::kHeader, kHeaderSection},
}};

// The port to the toolkit's windows and splash.
class ProgramPort {
 public:
  virtual ~ProgramPort() = default;

  // Loads the splash library; a missing library or entry point is skipped
  // without a word.
  virtual void LoadSplash() = 0;
  // The library's ShowLogoInfo, when it was found.
  virtual void ShowLogoInfo() = 0;
  // Creates `window`, hidden. (Names here and in the other ports stay clear
  // of the Win32 headers' macros: no CreateWindow, no MessageBox.)
  virtual void Create(ProgramWindow window) = 0;
  // Step 3 without the working state: the header window to the file list
  // window, the tray and the file list window to the workflow's port.
  virtual void ConnectWindows() = 0;
  // Undoes ConnectWindows and switches the tray's animation off.
  virtual void DisconnectWindows() = 0;
  // The workflow's port of the program, which the engine's progress reaches
  // from the end of step 3 to the end of the program.
  virtual DesktopWorkflowPort& DesktopPort() = 0;
  // The log window's side of a log line (LogLine of log_window.h).
  virtual void LogLine(const std::string& line) = 0;
  // The confirmation's modal answer.
  virtual ConfirmAnswer AskConfirmation() = 0;
  virtual void ShowMainWindow() = 0;
  virtual PlacementRules& PlacementOf(ProgramWindow window) = 0;
  virtual void Destroy(ProgramWindow window) = 0;
};

class StartupSequence {
 public:
  // `state` is main's working state; it outlives the program.
  StartupSequence(WorkingState& state, ProgramPort& port, MessageBoxPort& boxes)
      : state_(state), port_(port), boxes_(boxes) {}
  StartupSequence(const StartupSequence&) = delete;
  StartupSequence& operator=(const StartupSequence&) = delete;

  // Everything up to the visible main window.
  void Start();
  // `event_loop` until the main window has closed; 0 without it when the
  // main window closed during start-up.
  int Exec(const std::function<int()>& event_loop) const;
  // The end of the program; nothing when it never started, or has ended.
  void End();

 private:
  WorkingState& state_;
  ProgramPort& port_;
  MessageBoxPort& boxes_;
  int log_listener_ = 0;
  bool started_ = false;
};

}  // namespace talvik::ui::common
