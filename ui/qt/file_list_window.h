#pragma once

// TfFileList, "Список DBF-файлов", in Qt: the check list of the base
// directory's tables with their marks, and six buttons on the right: check
// and mark, mark all, unmark all, show the header, repair, pack. What the
// buttons and the list's clicks do, and the header button's captions, are
// the rules of ui/common/file_list_window.h; this window draws the list and
// the buttons and forwards their events. Closing it only hides it; the list
// and its marks stay. Placement in section "List".

#include <QWidget>
#include <array>

#include "ui/common/file_list_window.h"
#include "ui/qt/form_placement.h"

class QListView;

namespace talvik {
class FileList;
class Workflow;
}  // namespace talvik

namespace talvik::ui::qt {

class FileListModel;
class GradientCaption;
class SpeedButton;
class TfHeaderInfo;

class TfFileList : public QWidget, private common::HeaderWindowPort {
 public:
  using Design = common::FileListWindowDesign;
  static constexpr int kDesignedWidth = Design::kWidth;
  static constexpr int kDesignedHeight = Design::kHeight;

  TfFileList(FileList& list, Workflow& workflow);
  ~TfFileList() override;

  // The header information window, created after this one; until it is
  // attached the header button and the list's clicks do nothing.
  void AttachHeaderInfo(TfHeaderInfo* header_info);
  // A scan or run has ended: the header window shows its table afresh
  // (common::FileListWindow::RefreshHeader).
  void RefreshHeader() { rules_.RefreshHeader(); }
  // The table of entry `index` was measured afresh
  // (common::FileListWindow::TableMeasured).
  void TableMeasured(int index) { rules_.TableMeasured(index); }

  // A click on `button`, in the error box's care.
  void Press(common::FileListButton button);
  // The table list's handlers.
  void ListBoxClick();
  void ListBoxDblClick();
  // (A failure, such as a table that cannot be opened, ends the handler in
  // the error box.)

  // The tables with their check boxes.
  QListView& TableList() { return *table_list_; }
  FileListModel& model() { return *model_; }
  SpeedButton& ScanAndMarkButton() { return ButtonOf(common::FileListButton::kScanAndMark); }
  SpeedButton& MarkAllButton() { return ButtonOf(common::FileListButton::kMarkAll); }
  SpeedButton& UnmarkAllButton() { return ButtonOf(common::FileListButton::kUnmarkAll); }
  // Shows or hides the header information window.
  SpeedButton& HeaderButton() { return ButtonOf(common::FileListButton::kHeader); }
  SpeedButton& RepairButton() { return ButtonOf(common::FileListButton::kRepair); }
  SpeedButton& PackButton() { return ButtonOf(common::FileListButton::kPack); }
  WidgetFormPlacement& placement() { return placement_; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Places the controls by common::FileListLayout.
  void PlaceControls();
  SpeedButton& ButtonOf(common::FileListButton button) {
    return *buttons_[static_cast<size_t>(button)];
  }
  // common::HeaderWindowPort
  bool HeaderVisible() const override;
  void HideHeader() override;
  void FillHeader(const std::string& path) override;
  void EmptyHeader(const std::string& caption) override;
  void ShowHeaderInFront() override;
  void SetHeaderButtonCaption(const std::string& caption) override;

  FileList& list_;
  common::FileListWindow rules_;
  FileListModel* model_;
  QListView* table_list_;
  GradientCaption* caption_;
  std::array<SpeedButton*, common::kFileListButtons> buttons_{};
  WidgetFormPlacement placement_;
  TfHeaderInfo* header_info_ = nullptr;
};

}  // namespace talvik::ui::qt
