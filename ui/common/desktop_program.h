#pragma once

// The six windows of the desktop program and what binds them, written once
// for both toolkits: which window is made in which step of
// ui/common/startup_sequence.h, where each keeps its placement, how they are
// connected to one another and to the workflow, what the main window's
// first showing is told to do, and the destruction in the reverse order of
// creation.
//
// A toolkit gives its six window types, its splash library and its
// start-up options, derives from DesktopProgram, and supplies only what
// makes and shows its windows and runs its event loop (the virtual
// functions below). What each of those types must have is stated by the
// concepts of toolkit_types.h, which constrain the template: a type that
// lacks a member is named in the error where the port names its program.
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
#include "ui/common/startup_sequence.h"
#include "ui/common/toolkit_types.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::common {

template <class MainWindowT, class LogWindowT, class FileListWindowT, class HeaderWindowT,
          class ConfirmDialogT, class QuickSearchDialogT, class SplashT, class OptionsT>
requires SplashLibraryType<SplashT> && StartupOptionsType<OptionsT, SplashT> &&
    MainWindowType<MainWindowT, DirectoryText<OptionsT>> && LogWindowType<LogWindowT> &&
    FileListWindowType<FileListWindowT, HeaderWindowT> && HeaderWindowType<HeaderWindowT> &&
    ConfirmDialogType<ConfirmDialogT> &&
    QuickSearchDialogType<QuickSearchDialogT, DirectoryText<OptionsT>>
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

  MainWindowT& main_window() { return *main_window_; }
  LogWindowT& log_window() { return *log_window_; }
  FileListWindowT& file_list_window() { return *file_list_window_; }
  HeaderWindowT& header_window() { return *header_window_; }
  ConfirmDialogT& confirm_dialog() { return *confirm_dialog_; }
  QuickSearchDialogT& quick_search_dialog() { return *quick_search_dialog_; }
  FileList& file_list() { return list_; }
  Workflow& workflow() { return workflow_; }
  const SplashT& splash() const { return splash_; }

 protected:
  // `state` is main's working state; it outlives the program. `boxes` and
  // `busy` are the toolkit's.
  DesktopProgram(WorkingState& state, OptionsT options, MessageBoxPort& boxes, BusyPort& busy)
      : state_(state),
        options_(std::move(options)),
        port_(boxes, busy),
        sequence_(state_, *this, boxes) {}
  ~DesktopProgram() override = default;

  // The main window, made in step 2; the others take the same arguments
  // under both toolkits.
  virtual std::unique_ptr<MainWindowT> MakeMainWindow() = 0;
  // The confirmation, whose "Сохранить копию" animates the main window's
  // tray while it copies.
  virtual std::unique_ptr<ConfirmDialogT> MakeConfirmDialog() = 0;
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
  OptionsT options_;
  SplashT splash_;
  FileList list_;
  DesktopWorkflowPort port_;
  Workflow workflow_{list_, port_, state_};
  std::unique_ptr<MainWindowT> main_window_;
  std::unique_ptr<LogWindowT> log_window_;
  std::unique_ptr<FileListWindowT> file_list_window_;
  std::unique_ptr<HeaderWindowT> header_window_;
  std::unique_ptr<ConfirmDialogT> confirm_dialog_;
  std::unique_ptr<QuickSearchDialogT> quick_search_dialog_;

 private:
  // ProgramPort
  void LoadSplash() override {
    splash_.Load(options_.splash_candidates.empty() ? SplashT::DefaultCandidates()
                                                    : options_.splash_candidates);
  }
  void ShowLogoInfo() override { splash_.ShowLogoInfo(); }

  void Create(ProgramWindow window) override {
    switch (window) {
      case ProgramWindow::kMain:
        main_window_ = MakeMainWindow();
        return;
      case ProgramWindow::kLog:
        log_window_ = std::make_unique<LogWindowT>();
        return;
      case ProgramWindow::kFileList:
        file_list_window_ = std::make_unique<FileListWindowT>(list_, workflow_);
        return;
      case ProgramWindow::kHeader:
        header_window_ = std::make_unique<HeaderWindowT>(list_);
        return;
      case ProgramWindow::kConfirm:
        confirm_dialog_ = MakeConfirmDialog();
        return;
      case ProgramWindow::kQuickSearch:
        quick_search_dialog_ = std::make_unique<QuickSearchDialogT>();
        return;
    }
  }

  void ConnectWindows() override {
    file_list_window_->AttachHeaderInfo(header_window_.get());
    // First shown with no place stored, the four windows share the screen
    // as FirstStartPlaces lays them out, from their sizes when the first
    // of them is shown.
    for (size_t slot = 0; slot < std::size(kFirstStartOrder); ++slot) {
      PlacementOf(kFirstStartOrder[slot]).first_place =
          [this, slot](const Rect&, const std::vector<Rect>& work_areas) {
            if (first_places_.empty()) {
              std::vector<Size> sizes;
              for (const ProgramWindow window : kFirstStartOrder) {
                const Rect outer = PlacementOf(window).OuterRect();
                sizes.push_back({outer.width, outer.height});
              }
              first_places_ = FirstStartPlaces(sizes, work_areas,
                                               PlacementOf(ProgramWindow::kMain).TitleBarHeight());
            }
            return first_places_[slot];
          };
    }
    ConnectToolkit();
    port_.Attach({[this](bool on) { main_window_->Tray().SetAnimated(on); },
                  [this] { ShowFileList(); },
                  [this](const std::string& tip) { main_window_->Tray().SetToolTip(tip); },
                  [this] { file_list_window_->RefreshHeader(); },
                  [this](int index) { file_list_window_->TableMeasured(index); }});
    FirstShowSteps<DirectoryText<OptionsT>> steps;
    steps.pause_ms = options_.pause_ms;
    steps.during_pause = options_.during_pause;
    steps.stop_logo = [this] { splash_.StopLogo(); };
    steps.quick_search = options_.quick_search;
    if (!steps.quick_search) {
      steps.quick_search = [this] { return quick_search_dialog_->QuickSearch(); };
    }
    main_window_->SetFirstShowSteps(std::move(steps));
  }

  void DisconnectWindows() override {
    port_.Attach({});
    DisconnectToolkit();
    main_window_->Tray().SetAnimated(false);
    main_window_->Tray().SetToolTip("");
    file_list_window_->AttachHeaderInfo(nullptr);
  }

  DesktopWorkflowPort& DesktopPort() override { return port_; }
  void LogLine(const std::string& line) override { log_window_->LogLine(line); }
  ConfirmAnswer AskConfirmation() override { return confirm_dialog_->Ask(); }

  PlacementRules& PlacementOf(ProgramWindow window) override {
    switch (window) {
      case ProgramWindow::kMain:
        return main_window_->placement();
      case ProgramWindow::kLog:
        return log_window_->placement();
      case ProgramWindow::kFileList:
        return file_list_window_->placement();
      case ProgramWindow::kHeader:
        return header_window_->placement();
      case ProgramWindow::kConfirm:
      case ProgramWindow::kQuickSearch:
        break;
    }
    throw std::invalid_argument("a window that remembers no placement");
  }

  void Destroy(ProgramWindow window) override {
    switch (window) {
      case ProgramWindow::kMain:
        return main_window_.reset();
      case ProgramWindow::kLog:
        return log_window_.reset();
      case ProgramWindow::kFileList:
        return file_list_window_.reset();
      case ProgramWindow::kHeader:
        return header_window_.reset();
      case ProgramWindow::kConfirm:
        return confirm_dialog_.reset();
      case ProgramWindow::kQuickSearch:
        return quick_search_dialog_.reset();
    }
  }

  StartupSequence sequence_;

 private:
  // The windows a first start lays out, from the corner of the screen.
  static constexpr ProgramWindow kFirstStartOrder[] = {
      ProgramWindow::kMain, ProgramWindow::kFileList, ProgramWindow::kHeader, ProgramWindow::kLog};
  std::vector<Rect> first_places_;
};

}  // namespace talvik::ui::common
