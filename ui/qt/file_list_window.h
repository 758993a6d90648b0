#pragma once

// TfFileList, "Список DBF-файлов": the check list of the base directory's
// tables with their marks, and six buttons on the right: check and mark,
// mark all, unmark all, show the header, repair, pack. Closing it only
// hides it; the list and its marks stay. Placement in section "List".
//
// The header button opens and hides the header information window, a
// double click on an entry opens it, and while it is open it follows the
// list's selection.

#include <QWidget>
#include <array>

#include "ui/qt/form_placement.h"

class QListView;

namespace talvik {
class FileList;
class Workflow;
}  // namespace talvik

namespace talvik::ui {

class FileListModel;
class SpeedButton;
class TfHeaderInfo;

class TfFileList : public QWidget {
 public:
  static constexpr int kDesignedWidth = 246;
  static constexpr int kDesignedHeight = 299;
  static constexpr int kPanelWidth = 114;
  static constexpr int kButtonWidth = 99;
  static constexpr int kButtonHeight = 37;

  // Captions, line breaks as the buttons are designed with.
  static constexpr const char* kScanAndMarkCaption = "Проверить\r\nи пометить";
  static constexpr const char* kMarkAllCaption = "Пометить\r\nвсе файлы";
  static constexpr const char* kUnmarkAllCaption = "Снять\r\nпометки";
  static constexpr const char* kShowHeaderCaption = "Показать\r\nзаголовок";
  // What the header button says once it has been used: a carriage return
  // alone breaks the line.
  static constexpr const char* kShowHeaderAgainCaption = "Показать\rзаголовок";
  static constexpr const char* kHideHeaderCaption = "Спрятать\rзаголовок";
  static constexpr const char* kRepairCaption = "Исправить\r\nфайлы";
  static constexpr const char* kPackCaption = "Упаковать\r\nфайлы";

  TfFileList(FileList& list, Workflow& workflow);
  ~TfFileList() override;

  // The header information window, created after this one; until it is
  // attached the header button and the list's clicks do nothing.
  void AttachHeaderInfo(TfHeaderInfo* header_info);

  // Button handlers, under the names of the buttons they answer.
  void bScanFilesClick();      // ScanAndMarkButton
  void RxSpeedButton4Click();  // MarkAllButton
  void RxSpeedButton3Click();  // UnmarkAllButton
  void bShowHeaderClick();     // HeaderButton
  void RxSpeedButton2Click();  // RepairButton
  void RxSpeedButton5Click();  // PackButton
  // The table list's handlers.
  void ListBoxClick();
  void ListBoxDblClick();
  // (Each shows the header of the selected entry through
  // TfHeaderInfo::ShowHeaderInfo; a table that cannot be opened ends the
  // handler in the error box.)

  // The tables with their check boxes.
  QListView& TableList() { return *table_list_; }
  FileListModel& model() { return *model_; }
  SpeedButton& ScanAndMarkButton() { return *buttons_[kScanAndMark]; }
  SpeedButton& MarkAllButton() { return *buttons_[kMarkAll]; }
  SpeedButton& UnmarkAllButton() { return *buttons_[kUnmarkAll]; }
  // Shows or hides the header information window.
  SpeedButton& HeaderButton() { return *buttons_[kHeader]; }
  SpeedButton& RepairButton() { return *buttons_[kRepair]; }
  SpeedButton& PackButton() { return *buttons_[kPack]; }
  FormPlacement& placement() { return placement_; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The buttons from top to bottom.
  enum Button { kScanAndMark, kMarkAll, kUnmarkAll, kHeader, kRepair, kPack, kButtons };

  void ShowHeaderInfoWindow();

  FileList& list_;
  Workflow& workflow_;
  FileListModel* model_;
  QListView* table_list_;
  std::array<SpeedButton*, kButtons> buttons_{};
  FormPlacement placement_;
  TfHeaderInfo* header_info_ = nullptr;
};

}  // namespace talvik::ui
