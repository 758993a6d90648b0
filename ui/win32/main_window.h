#pragma once

// TCure, the main window "Гримбол ТАЛВИК. ver.<version>", in Win32: the
// directory chooser, "Проверить базу данных" (the check run on the
// directory list's current directory), "Закончить работу" (stop a running
// scan or run after the file in hand, then close), the footer line and the
// tray icon `Tray`. What it restores and saves, what its first showing does
// and how it finishes are the rules of ui/common/main_window.h; this window
// draws, forwards its events and is their directory chooser. Closing it
// (the finish button, the close box, the system menu) hides it and ends
// the program's event loop once control is back there. Its placement lives
// in section "TCure", with "Drive" and "Directory" in ApplicationKey itself.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/common/main_window.h"
#include "ui/common/window_layout.h"
#include "ui/win32/directory_chooser.h"
#include "ui/win32/form_placement.h"
#include "ui/win32/tray_icon.h"
#include "ui/win32/window.h"

namespace talvik {
class WorkingState;
class Workflow;
}  // namespace talvik

namespace talvik::ui::win32 {

using FirstShowSteps = common::FirstShowSteps<std::string>;
using QuickSearchHook = FirstShowSteps::QuickSearch;

class TCure : public ObjectWindow,
              private common::DirectoryChooserPort,
              private common::FirstShowPort {
 public:
  using Design = common::MainWindowDesign;
  static constexpr int kClientWidth = Design::kClientWidth;
  static constexpr int kClientHeight = Design::kClientHeight;
  // Control identifiers.
  enum : int {
    kPromptId = 100,
    kDirectoryListId,
    kDriveId,
    kFileListId,
    kDeepCheckId,
    kCheckId,
    kFinishId,
    kFooterId,
  };
  // The timer that asks again while a close waits for the work in hand.
  static constexpr UINT_PTR kCloseRetryTimer = 1;

  TCure(Workflow& workflow, WorkingState& state);
  void SetFirstShowSteps(FirstShowSteps steps);
  // Shows the window: placement and last directory restored, and the first
  // time the pause, the splash taken down and the quick search.
  void Show();
  // As the close box.
  void Close();
  // Closed by the user (the program is ending).
  bool Closed() const;

  // Handlers, under the names of the events and controls they answer.
  void FormCreate();
  void FormPlacement1RestorePlacement();  // after the placement is restored
  void FormPlacement1SavePlacement();     // after the placement is saved
  void BitBtn1Click();                    // CheckButton
  void BitBtn2Click();                    // FinishButton

  TrayIcon& Tray() { return tray_; }
  DriveComboBox& DriveSelector() { return *drive_; }
  // Its current directory is the one a check run takes.
  DirectoryListBox& DirectoryList() { return *directories_; }
  // The tables of the current directory, for the eye only.
  FileListBox& DbfFileList() { return *dbf_files_; }
  HWND CheckButton() const { return check_; }
  HWND FinishButton() const { return finish_; }
  HWND DeepCheckBox() const { return deep_check_; }
  HWND PromptLabel() const { return prompt_; }
  HWND FooterLabel() const { return footer_; }
  common::PlacementRules& placement() { return placement_; }
  // The base chosen in the quick search at start-up; empty when none.
  const std::string& ChosenBasePath() const { return rules_.ChosenBasePath(); }

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Command(int id, int code);
  void DrawFooter(const DRAWITEMSTRUCT& item) const;
  static common::MainWindowPlaces Places();
  // Moves every control to its place at the window's resolution.
  void PlaceControls();
  void ResolutionChanged() override;

  // common::DirectoryChooserPort
  std::string Drive() const override;
  std::string DriveRoot() const override;
  bool SetDrive(const std::string& letter) override;
  void FollowDirectory(const std::string& path) override;
  std::string Directory() const override;
  void SetDirectory(const std::string& path) override;
  std::string DriveDirectory(const std::string& root) const override;
  // common::FirstShowPort
  void Pause(int ms) override;
  void StopLogo() override;
  std::optional<std::string> QuickSearch() override;

  common::MainWindow rules_;
  HWND band_ = nullptr;
  HWND prompt_ = nullptr;
  std::unique_ptr<DirectoryListBox> directories_;
  std::unique_ptr<DriveComboBox> drive_;
  std::unique_ptr<FileListBox> dbf_files_;
  HWND check_ = nullptr;
  HWND finish_ = nullptr;
  HWND deep_check_ = nullptr;
  HWND footer_ = nullptr;
  UniqueIcon check_picture_;
  UniqueIcon finish_picture_;
  TrayIcon tray_;
  HwndFormPlacement placement_;
  FirstShowSteps first_show_;
  bool closed_ = false;
  // The control that had the keyboard when the window last lost the
  // activation (to a box, or another window); it gets it back.
  HWND last_focus_ = nullptr;
};

}  // namespace talvik::ui::win32
