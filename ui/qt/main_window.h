#pragma once

// TCure, the main window "Гримбол ТАЛВИК. ver.<version>": the directory
// chooser, "Проверить базу данных" (the check run on the directory list's
// current directory), "Закончить работу" (stop a running scan or run after
// the file in hand, then close), the footer line and the tray icon `Tray`.
// Closing it ends the program. Its placement lives in section "TCure", with
// "Drive" and "Directory" in ApplicationKey itself.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/working_state.h"
#include "ui/qt/form_placement.h"
#include "ui/qt/tray_animation.h"

class QLabel;
class QPushButton;

namespace talvik {
class Workflow;
}

namespace talvik::ui {

class DriveComboBox;
class DirectoryListBox;
class FileListBox;

// The quick search of registered bases: the directory of the base the user
// chose, or nothing.
using QuickSearchHook = std::function<std::optional<QString>()>;

// What the first showing of the main window does between restoring its
// placement and becoming visible.
struct FirstShowSteps {
  int pause_ms = 0;                    // the splash stays up this long
  std::function<void()> during_pause;  // runs as the pause begins
  std::function<void()> stop_logo;     // the splash library's StopLogo
  QuickSearchHook quick_search;        // may choose the directory
};

class TCure : public QWidget {
 public:
  static constexpr int kClientWidth = 330;
  static constexpr int kClientHeight = 323;

  TCure(Workflow& workflow, WorkingState& state);

  void SetFirstShowSteps(FirstShowSteps steps) { first_show_ = std::move(steps); }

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
  QLabel& PromptLabel() { return *prompt_; }
  QLabel& FooterLabel() { return *footer_; }
  FormPlacement& placement() { return placement_; }
  // The base chosen in the quick search at start-up; empty when none.
  const QString& ChosenBasePath() const { return chosen_base_path_; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Pause(int ms);

  Workflow& workflow_;
  WorkingState& state_;
  QLabel* prompt_;
  DriveComboBox* drive_;
  DirectoryListBox* directories_;
  FileListBox* dbf_files_;
  QPushButton* check_;
  QPushButton* finish_;
  QLabel* footer_;
  TrayAnimation tray_;
  FormPlacement placement_;
  FirstShowSteps first_show_;
  bool shown_once_ = false;
  QString chosen_base_path_;
};

}  // namespace talvik::ui
