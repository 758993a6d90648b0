#pragma once

// TCure, the main window "Гримбол ТАЛВИК. ver.<version>", in Qt: the
// directory chooser, "Проверить базу данных" (the check run on the
// directory list's current directory), "Закончить работу" (stop a running
// scan or run after the file in hand, then close), the footer line and the
// tray icon `Tray`. What it restores and saves, what its first showing does
// and how it finishes are the rules of ui/common/main_window.h; this window
// draws, forwards its events and is their directory chooser. Closing it
// ends the program. Its placement lives in section "TCure", with "Drive"
// and "Directory" in ApplicationKey itself.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/working_state.h"
#include "ui/common/drive_entries.h"
#include "ui/common/main_window.h"
#include "ui/qt/form_placement.h"
#include "ui/qt/tray_animation.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace talvik {
class Workflow;
}

namespace talvik::ui::qt {

class DriveComboBox;
class DirectoryListBox;
class FileListBox;

using FirstShowSteps = common::FirstShowSteps<QString>;
using QuickSearchHook = FirstShowSteps::QuickSearch;

class TCure : public QWidget, private common::DirectoryChooserPort, private common::FirstShowPort {
 public:
  using Design = common::MainWindowDesign;
  static constexpr int kClientWidth = Design::kClientWidth;
  static constexpr int kClientHeight = Design::kClientHeight;

  // The drive selector offers the places of `drive_roots`.
  TCure(Workflow& workflow, WorkingState& state,
        const common::DriveRoots& drive_roots = common::UserDriveRoots());

  void SetFirstShowSteps(FirstShowSteps steps);

  // Handlers, under the names of the events and controls they answer.
  void FormCreate();
  void FormShow();
  void FormPlacement1RestorePlacement();  // after the placement is restored
  void FormPlacement1SavePlacement();     // after the placement is saved
  void BitBtn1Click();                    // CheckButton
  void BitBtn2Click();                    // FinishButton

  TrayAnimation& Tray() { return tray_; }
  DriveComboBox& DriveSelector() { return *drive_; }
  // Its current directory is the one a check run takes.
  DirectoryListBox& DirectoryList() { return *directories_; }
  // The tables of the current directory, for the eye only.
  FileListBox& DbfFileList() { return *dbf_files_; }
  QPushButton& CheckButton() { return *check_; }
  QPushButton& FinishButton() { return *finish_; }
  QCheckBox& DeepCheckBox() { return *deep_check_; }
  QLabel& PromptLabel() { return *prompt_; }
  QLabel& FooterLabel() { return *footer_; }
  WidgetFormPlacement& placement() { return placement_; }
  // The base chosen in the quick search at start-up; empty when none.
  QString ChosenBasePath() const { return QString::fromStdString(rules_.ChosenBasePath()); }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter on a focused button presses it, as Windows buttons do.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // common::DirectoryChooserPort
  std::string Drive() const override;
  std::string DriveRoot() const override;
  bool SetDrive(const std::string& drive) override;
  void FollowDirectory(const std::string& path) override;
  std::string Directory() const override;
  void SetDirectory(const std::string& path) override;
  // common::FirstShowPort
  void Pause(int ms) override;
  void StopLogo() override;
  std::optional<std::string> QuickSearch() override;

  common::MainWindow rules_;
  QLabel* prompt_;
  DriveComboBox* drive_;
  DirectoryListBox* directories_;
  FileListBox* dbf_files_;
  QCheckBox* deep_check_;
  QPushButton* check_;
  QPushButton* finish_;
  QLabel* footer_;
  TrayAnimation tray_;
  WidgetFormPlacement placement_;
  FirstShowSteps first_show_;
  // Asks again while a close waits for the work in hand to end.
  QTimer* close_retry_;
};

}  // namespace talvik::ui::qt
