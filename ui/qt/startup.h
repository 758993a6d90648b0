#pragma once

// The start-up and the end of the Qt desktop program. The order of the
// steps and the finish rules are those of ui/common/program.h: the splash
// library is loaded and asked to show its logo; the windows are created
// hidden (the main window TCure, the results log TfLog, the file list
// TfFileList, the header information TfHeaderInfo, the backup confirmation
// TfConfirm, the quick search TfOpenDB, which reads the registered bases as
// it is created) and connected; the main window is shown (placement, last
// drive and directory, the pause while the splash stays up, the splash
// taken down, the quick search). The program ends when the main window has
// closed; each window then saves its placement where it has not since it
// was last shown. This class creates the Qt windows and is the port of
// those rules.

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "engine/working_state.h"
#include "ui/common/desktop_port.h"
#include "ui/common/program.h"
#include "ui/qt/events.h"
#include "ui/qt/main_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/splash_loader.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui {

class TfLog;
class TfFileList;
class TfHeaderInfo;
class TfConfirm;
class TfOpenDB;

// How long the splash stays up before the main window appears.
inline constexpr int kStartupPauseMs = common::kStartupPauseMs;

struct StartupOptions {
  int pause_ms = kStartupPauseMs;
  // Where to look for the splash library; empty: the usual places.
  QStringList splash_candidates;
  // Runs as the pause begins (tests look at the splash then).
  std::function<void()> during_pause;
  // In place of the quick search dialog; empty: the dialog.
  QuickSearchHook quick_search;
  // Where the drive selector's places come from; none: this user's.
  std::optional<common::DriveRoots> drive_roots;
};

class Program : private common::ProgramPort {
 public:
  // `state` is main's working state; it outlives the program.
  explicit Program(WorkingState& state, StartupOptions options = {});
  // The end of the program: placements saved, windows destroyed.
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Everything up to the visible main window. A QApplication must exist.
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

  void ShowFileList();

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

}  // namespace talvik::ui
