#pragma once

// The six windows of the desktop program and what binds them, written once
// for both toolkits: which window is made in which step of
// ui/common/program.h, where each keeps its placement, how they are
// connected to one another and to the workflow, what the main window's
// first showing is told to do, and the destruction in the reverse order of
// creation.
//
// A toolkit gives its six window types, its splash library (Load,
// ShowLogoInfo, StopLogo, DefaultCandidates()) and its start-up options
// (pause_ms, splash_candidates, during_pause, quick_search), derives from
// DesktopProgram, and supplies only what makes and shows its windows and
// runs its event loop (the virtual functions below). Each window has the
// members the binding uses: Cure's Tray() (SetAnimated, SetToolTip),
// SetFirstShowSteps and placement(); FileList's AttachHeaderInfo,
// RefreshHeader, TableMeasured and placement(); Log's LogLine and placement(); HeaderInfo's
// placement(); Confirm's Ask; OpenDB's QuickSearch.
//
// The derived class's destructor ends the program (End) while its own
// members still live.

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/working_state.h"
#include "ui/common/desktop_port.h"
#include "ui/common/placement.h"
#include "ui/common/program.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::common {

template <class Cure, class Log, class FileListWindow, class HeaderInfo, class Confirm,
          class OpenDB, class Splash, class Options>
class DesktopProgram : private ProgramPort {
 public:
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  // Everything up to the visible main window.
  void Start() { sequence_.Start(); }
  // Dispatches events until the main window has closed.
  int Exec() {
    return sequence_.Exec([this] { return RunEventLoop(); });
  }

  Cure& fCure() { return *cure_; }
  Log& fLog() { return *log_; }
  FileListWindow& fFileList() { return *file_list_; }
  HeaderInfo& fHeaderInfo() { return *header_info_; }
  Confirm& fConfirm() { return *confirm_; }
  OpenDB& fOpenDB() { return *open_db_; }
  FileList& file_list() { return list_; }
  Workflow& workflow() { return workflow_; }
  const Splash& splash() const { return splash_; }

 protected:
  // `state` is main's working state; it outlives the program. `boxes` and
  // `busy` are the toolkit's.
  DesktopProgram(WorkingState& state, Options options, MessageBoxPort& boxes, BusyPort& busy)
      : state_(state),
        options_(std::move(options)),
        port_(boxes, busy),
        sequence_(state_, *this, boxes) {}
  ~DesktopProgram() override = default;

  // The main window, made in step 2; the others take the same arguments
  // under both toolkits.
  virtual std::unique_ptr<Cure> MakeCure() = 0;
  // The confirmation, whose "Сохранить копию" animates the main window's
  // tray while it copies.
  virtual std::unique_ptr<Confirm> MakeConfirm() = 0;
  // What only this toolkit connects in step 3 (owners of dialogs), and
  // undoes at the end.
  virtual void ConnectToolkit() {}
  virtual void DisconnectToolkit() {}
  // The workflow's "show the file list": shown, in front and active.
  virtual void ShowFileList() = 0;
  void ShowMainWindow() override = 0;
  // The toolkit's event loop, until the main window has closed.
  virtual int RunEventLoop() = 0;

  // The end of the program: placements saved, windows destroyed.
  void End() { sequence_.End(); }

  WorkingState& state_;
  Options options_;
  Splash splash_;
  FileList list_;
  DesktopWorkflowPort port_;
  Workflow workflow_{list_, port_, state_};
  std::unique_ptr<Cure> cure_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<FileListWindow> file_list_;
  std::unique_ptr<HeaderInfo> header_info_;
  std::unique_ptr<Confirm> confirm_;
  std::unique_ptr<OpenDB> open_db_;

 private:
  // ProgramPort
  void LoadSplash() override {
    splash_.Load(options_.splash_candidates.empty() ? Splash::DefaultCandidates()
                                                    : options_.splash_candidates);
  }
  void ShowLogoInfo() override { splash_.ShowLogoInfo(); }

  void Create(ProgramWindow window) override {
    switch (window) {
      case ProgramWindow::kCure:
        cure_ = MakeCure();
        return;
      case ProgramWindow::kLog:
        log_ = std::make_unique<Log>();
        return;
      case ProgramWindow::kFileList:
        file_list_ = std::make_unique<FileListWindow>(list_, workflow_);
        return;
      case ProgramWindow::kHeaderInfo:
        header_info_ = std::make_unique<HeaderInfo>(list_);
        return;
      case ProgramWindow::kConfirm:
        confirm_ = MakeConfirm();
        return;
      case ProgramWindow::kOpenDB:
        open_db_ = std::make_unique<OpenDB>();
        return;
    }
  }

  void ConnectWindows() override {
    file_list_->AttachHeaderInfo(header_info_.get());
    // First shown with no place stored, the four windows share the screen
    // as FirstStartPlaces lays them out, from their sizes when the first
    // of them is shown.
    for (size_t slot = 0; slot < std::size(kFirstStartOrder); ++slot) {
      PlacementOf(kFirstStartOrder[slot]).FirstPlace =
          [this, slot](const Rect&, const std::vector<Rect>& work_areas) {
            if (first_places_.empty()) {
              std::vector<Size> sizes;
              for (const ProgramWindow window : kFirstStartOrder) {
                const Rect outer = PlacementOf(window).OuterRect();
                sizes.push_back({outer.width, outer.height});
              }
              first_places_ = FirstStartPlaces(sizes, work_areas,
                                               PlacementOf(ProgramWindow::kCure).TitleBarHeight());
            }
            return first_places_[slot];
          };
    }
    ConnectToolkit();
    port_.Attach({[this](bool on) { cure_->Tray().SetAnimated(on); }, [this] { ShowFileList(); },
                  [this](const std::string& tip) { cure_->Tray().SetToolTip(tip); },
                  [this] { file_list_->RefreshHeader(); },
                  [this](int index) { file_list_->TableMeasured(index); }});
    auto quick_search = options_.quick_search;
    if (!quick_search) quick_search = [this] { return open_db_->QuickSearch(); };
    cure_->SetFirstShowSteps({options_.pause_ms, options_.during_pause,
                              [this] { splash_.StopLogo(); }, std::move(quick_search)});
  }

  void DisconnectWindows() override {
    port_.Attach({});
    DisconnectToolkit();
    cure_->Tray().SetAnimated(false);
    cure_->Tray().SetToolTip("");
    file_list_->AttachHeaderInfo(nullptr);
  }

  DesktopWorkflowPort& DesktopPort() override { return port_; }
  void LogLine(const std::string& line) override { log_->LogLine(line); }
  ConfirmAnswer AskConfirmation() override { return confirm_->Ask(); }

  FormPlacement& PlacementOf(ProgramWindow window) override {
    switch (window) {
      case ProgramWindow::kCure:
        return cure_->placement();
      case ProgramWindow::kLog:
        return log_->placement();
      case ProgramWindow::kFileList:
        return file_list_->placement();
      case ProgramWindow::kHeaderInfo:
        return header_info_->placement();
      case ProgramWindow::kConfirm:
      case ProgramWindow::kOpenDB:
        break;
    }
    throw std::invalid_argument("a window that remembers no placement");
  }

  void Destroy(ProgramWindow window) override {
    switch (window) {
      case ProgramWindow::kCure:
        return cure_.reset();
      case ProgramWindow::kLog:
        return log_.reset();
      case ProgramWindow::kFileList:
        return file_list_.reset();
      case ProgramWindow::kHeaderInfo:
        return header_info_.reset();
      case ProgramWindow::kConfirm:
        return confirm_.reset();
      case ProgramWindow::kOpenDB:
        return open_db_.reset();
    }
  }

  Program sequence_;

 private:
  // The windows a first start lays out, from the corner of the screen.
  static constexpr ProgramWindow kFirstStartOrder[] = {
      ProgramWindow::kCure, ProgramWindow::kFileList, ProgramWindow::kHeaderInfo,
      ProgramWindow::kLog};
  std::vector<Rect> first_places_;
};

}  // namespace talvik::ui::common
