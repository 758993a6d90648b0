#pragma once

// The fixture of the Win32 dialog windows' tests: the file list, header
// information and backup confirmation windows over a file list, workflow
// and working state of the test's own, a test key for ApplicationKey, a
// base of generated tables, and every box and dialog answered through the
// Modal hooks and recorded.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/working_state.h"
#include "tests/support/temp_dir.h"
#include "ui/common/handlers.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::win32 {

// The workflow's port as a desktop program gives it: events dispatched,
// boxes through MessageBoxes(), the busy indication recorded, the file list
// window shown.
class DialogsPort : public WorkflowPort, public WindowPort {
 public:
  void DispatchPendingEvents() override;
  void ShowWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  WindowPort* windows() override { return this; }

  void WorkStarted() override {
    busy = true;
    tray_animated = true;
  }
  // As the program does: the header window shows its table afresh.
  void TablesDone() override {
    tray_animated = false;
    if (file_list != nullptr) file_list->RefreshHeader();
  }
  void WorkEnded() override { busy = false; }
  void CheckRunEnded() override {
    if (file_list != nullptr) file_list->Show();
  }

  bool busy = false;
  bool tray_animated = false;
  TfFileList* file_list = nullptr;
};

// A box or the confirmation as it came up.
struct Seen {
  bool is_confirm = false;
  common::Box box;
  bool busy = false;
  bool tray_animated = false;
};

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The three windows, attached to one another as the program does it.
  void MakeWindows();

  // The base: A.DBF sound, b.dbf with 2 records fewer than its header
  // counts (and an index b.CDX), C.Dbf with 11 deleted records, D.DBF
  // with 10, and notes.txt.
  void MakeBase();
  std::string BasePath() const { return base_.path(); }
  std::string InBase(const std::string& name) const { return base_ / name; }
  // The check run on the base, as the main window's button starts it.
  void CheckBase() { workflow_.CheckRun(BasePath()); }

  std::vector<Seen> SeenOfKind(bool confirm) const;

  // The file list window's rows as the list view shows them.
  std::vector<std::string> RowNames() const;
  std::vector<int> CheckImages() const;
  int SelectedRow() const;
  int RowOf(const std::string& name) const;
  // Selects a row as the user does, in the list view.
  void SelectRow(const std::string& name);
  // Mouse clicks in the list view: on a row's check image, a double click
  // on its name.
  void ClickCheckImage(const std::string& name);
  void ClickName(const std::string& name);
  void DoubleClickName(const std::string& name);
  void Click(common::FileListButton button);
  std::string HeaderButtonCaption() const;

  testing::TempDir base_;
  WorkingState state_;
  FileList list_;
  DialogsPort port_;
  Workflow workflow_{list_, port_, state_};
  std::unique_ptr<TfFileList> file_list_;
  std::unique_ptr<TfHeaderInfo> header_;
  std::unique_ptr<TfConfirm> confirm_;

  std::vector<Seen> seen_;
  // Answers the backup confirmation; by default presses "Продолжить".
  std::function<int(TfConfirm&)> answer_confirm_;
};

// The rows of a file list window's list view as it shows them: each row's
// text, and the index of its check image (TfFileList::CheckImageOf).
std::vector<std::string> ListViewRowNames(HWND view);
std::vector<int> ListViewCheckImages(HWND view);

// Shows the dialog as the modal loop would (shown and active).
void ShowActive(HWND dialog);
// Presses a button of the confirmation and returns the dialog's answer (0:
// it did not end).
int Press(TfConfirm& dialog, TfConfirm::Button button);
// A key pressed in a dialog as the modal loop passes it: to the focused
// control through the dialog manager.
void DialogKey(HWND dialog, WPARAM key);

}  // namespace talvik::ui::win32
