#include "ui/common/main_window.h"

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/working_state.h"
#include "ui/common/app_info.h"
#include "ui/common/application_key.h"
#include "ui/common/directory_list.h"
#include "ui/common/drive_entries.h"
#include "ui/common/handlers.h"
#include "workflow/workflow.h"

namespace talvik::ui::common {
namespace {

// The boxes of the first showing: the splash stays on top of every window,
// so it is taken down before a box comes up, or the box would lie hidden
// under it and the program would look hung on its splash.
class SplashDownFirst : public MessageBoxPort {
 public:
  SplashDownFirst(MessageBoxPort& boxes, FirstShowPort& first_show, bool& splash_up)
      : boxes_(boxes), first_show_(first_show), splash_up_(splash_up) {}
  std::string ExecutableName() const override { return boxes_.ExecutableName(); }
  void ShowBox(const Box& box) override {
    if (splash_up_) {
      splash_up_ = false;
      first_show_.StopLogo();
    }
    boxes_.ShowBox(box);
  }

 private:
  MessageBoxPort& boxes_;
  FirstShowPort& first_show_;
  bool& splash_up_;
};

}  // namespace

std::string MainWindow::Caption() { return MainCaption(ProductVersion()); }

void MainWindow::OnShowing(PlacementRules& placement, FirstShowPort& first_show,
                           MessageBoxPort& boxes) {
  if (shown_once_) {
    RunHandler(boxes, [&placement] { placement.Restore(); });
    return;
  }
  bool splash_up = true;
  SplashDownFirst first_boxes(boxes, first_show, splash_up);
  RunHandler(first_boxes, [&placement] { placement.Restore(); });
  shown_once_ = true;
  RunHandler(first_boxes, [this, &first_show, &splash_up] { OnFirstShow(first_show, splash_up); });
}

void MainWindow::RestoreDriveAndDirectory() {
  const std::string drive = StoredDrive(ReadOr(store_, "", kDriveValue, DefaultDrive()));
  if (!drive.empty() && chooser_.SetDrive(drive) &&
      !PathHolds(chooser_.DriveRoot(), chooser_.Directory())) {
    chooser_.SetDirectory(chooser_.DriveRoot());
  }
  chooser_.SetDirectory(ReadOr(store_, "", kDirectoryValue, DefaultDirectory()));
}

void MainWindow::SaveDriveAndDirectory() {
  store_.WriteAll("", {{kDriveValue, chooser_.Drive()}, {kDirectoryValue, chooser_.Directory()}});
}

void MainWindow::OnFirstShow(FirstShowPort& first_show) {
  bool splash_up = true;
  OnFirstShow(first_show, splash_up);
}

void MainWindow::OnFirstShow(FirstShowPort& first_show, bool& splash_up) {
  if (splash_up) {
    first_show.Pause(pause_ms_);
    splash_up = false;
    first_show.StopLogo();
  }
  const std::optional<std::string> base = first_show.QuickSearch();
  if (!base) {
    chosen_base_path_.clear();
    return;
  }
  chosen_base_path_ = *base;
  chooser_.FollowDirectory(chooser_.Directory());
  chooser_.SetDirectory(chosen_base_path_);
}

void MainWindow::OnDrivePicked(const std::string& root) {
  // The selector shows the picked entry. It falls back in line with the
  // directory list: when that shows an entry of the same root, the list is
  // on the picked drive already and stays.
  const std::string picked = chooser_.Drive();
  chooser_.FollowDirectory(chooser_.Directory());
  if (chooser_.DriveRoot() == root) {
    if (chooser_.Drive() != picked) chooser_.SetDrive(picked);
    return;
  }
  try {
    const std::string last = chooser_.DriveDirectory(root);
    try {
      chooser_.SetDirectory(last);
    } catch (const Error&) {
      // The directory last current there is gone: the root, then.
      if (last == root) throw;
      chooser_.SetDirectory(root);
    }
  } catch (...) {
    // A drive that is not ready: the selector keeps showing it.
    chooser_.SetDrive(picked);
    throw;
  }
  // Of two entries with the same root, the picked one.
  if (chooser_.Drive() != picked) chooser_.SetDrive(picked);
}

void MainWindow::OnDeepCheckToggled(bool ticked) { workflow_.SetDeepCheck(ticked); }

void MainWindow::OnCheckClicked() {
  const std::string directory = chooser_.Directory();
  try {
    workflow_.CheckRun(directory);
  } catch (const Error&) {
    // The directory was removed since it was chosen: besides the error, the
    // list goes to what is left of its path, and no longer shows it.
    if (!IsDirectory(directory)) {
      try {
        chooser_.SetDirectory(NearestExistingDirectory(directory));
      } catch (const Error&) {
        // Nothing is left to show: the error says enough.
      }
    }
    throw;
  }
}

void MainWindow::OnFinishClicked() { workflow_.RequestStop(); }

bool MainWindow::OnCloseRequested() {
  close_put_off_ = workflow_.Busy();
  // Closing while a run works would leave it writing the base behind
  // windows that are gone: it ends after the table in hand instead, with
  // the windows up until then.
  if (close_put_off_) workflow_.RequestStop();
  return !close_put_off_;
}

bool MainWindow::CloseDue() const { return close_put_off_ && !workflow_.Busy(); }

void MainWindow::OnClosing(PlacementRules& placement, bool visible, MessageBoxPort& boxes) {
  if (visible) RunHandler(boxes, [&placement] { placement.SaveOnClose(); });
  ModalGate::SetMainWindowClosed(true);
}

}  // namespace talvik::ui::common
