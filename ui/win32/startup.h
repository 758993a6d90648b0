#pragma once

// The start-up and the end of the Win32 desktop program. The order of the
// steps and the finish rules are those of ui/common/program.h: the splash
// library is loaded and asked to show its logo; the windows are created
// hidden (the main window TCure, the results log TfLog, the file list
// TfFileList, the header information TfHeaderInfo, the backup confirmation
// TfConfirm, the quick search TfOpenDB, which reads the registered bases as
// it is created) and connected; the main window is shown (placement, last
// drive and directory, the pause while the splash stays up, the splash
// taken down, the quick search). The event loop runs until the main window
// has closed; each window then saves its placement where it has not since
// it was last shown. This class creates the Win32 windows and is the port
// of those rules.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/working_state.h"
#include "ui/common/desktop_port.h"
#include "ui/common/program.h"
#include "ui/win32/events.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"
#include "ui/win32/splash_loader.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::win32 {

class TfLog;
class TfFileList;
class TfHeaderInfo;
class TfConfirm;
class TfOpenDB;

struct StartupOptions {
  int pause_ms = common::kStartupPauseMs;
  // Where to look for the splash library; empty: beside the executable.
  std::vector<std::wstring> splash_candidates;
  // Runs as the pause begins (tests look at the splash then).
  std::function<void()> during_pause;
  // In place of the quick search dialog; empty: the dialog.
  QuickSearchHook quick_search;
};

// Dispatches window messages until the main window has closed (or
// WM_QUIT arrives); keyboard navigation (Tab, Enter) in every top-level
// window of the program.
int RunEventLoop();

class Program : private common::ProgramPort {
 public:
  // `state` is main's working state; it outlives the program.
  explicit Program(WorkingState& state, StartupOptions options = {});
  // The end of the program: placements saved, windows destroyed.
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Everything up to the visible main window.
  void Start();
  // Dispatches events until the main window has closed.
  int Exec();

  TCure& fCure() { return *cure_; }
  TfLog& fLog() { return *log_; }
  TfFileList& fFileList() { return *file_list_; }
  TfHeaderInfo& fHeaderInfo() { return *header_info_; }
  TfConfirm& fConfirm() { return *confirm_; }
  TfOpenDB& fOpenDB() { return *open_db_; }
  FileList& file_list() { return list_; }
  Workflow& workflow() { return workflow_; }
  const SplashLibrary& splash() const { return splash_; }

 private:
  // common::ProgramPort
  void LoadSplash() override;
  void ShowLogoInfo() override;
  void Create(common::ProgramWindow window) override;
  void ConnectWindows() override;
  void DisconnectWindows() override;
  common::DesktopWorkflowPort& DesktopPort() override { return port_; }
  void LogLine(const std::string& line) override;
  ConfirmAnswer AskConfirmation() override;
  void ShowMainWindow() override;
  common::FormPlacement& PlacementOf(common::ProgramWindow window) override;
  void Destroy(common::ProgramWindow window) override;

  WorkingState& state_;
  StartupOptions options_;
  SplashLibrary splash_;
  FileList list_;
  common::DesktopWorkflowPort port_{MessageBoxes(), Busy()};
  Workflow workflow_{list_, port_, state_};
  std::unique_ptr<TCure> cure_;
  std::unique_ptr<TfLog> log_;
  std::unique_ptr<TfFileList> file_list_;
  std::unique_ptr<TfHeaderInfo> header_info_;
  std::unique_ptr<TfConfirm> confirm_;
  std::unique_ptr<TfOpenDB> open_db_;
  common::Program sequence_;
};

}  // namespace talvik::ui::win32
