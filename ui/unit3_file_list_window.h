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

#include "ui/form_placement.h"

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
  static constexpr const char* kScanFilesCaption = "Проверить\r\nи пометить";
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

  // Button handlers.
  void bScanFilesClick();
  void RxSpeedButton4Click();
  void RxSpeedButton3Click();
  void bShowHeaderClick();
  void RxSpeedButton2Click();
  void RxSpeedButton5Click();
  // The list's handlers.
  void ListBoxClick();
  void ListBoxDblClick();
  // (Each shows the header of the selected entry through
  // TfHeaderInfo::ShowHeaderInfo; a table that cannot be opened ends the
  // handler in the error box.)

  QListView& ListBox() { return *list_box_; }
  FileListModel& model() { return *model_; }
  SpeedButton& bScanFiles() { return *buttons_[0]; }
  SpeedButton& RxSpeedButton4() { return *buttons_[1]; }
  SpeedButton& RxSpeedButton3() { return *buttons_[2]; }
  SpeedButton& bShowHeader() { return *buttons_[3]; }
  SpeedButton& RxSpeedButton2() { return *buttons_[4]; }
  SpeedButton& RxSpeedButton5() { return *buttons_[5]; }
  FormPlacement& placement() { return placement_; }

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowHeaderInfoWindow();

  FileList& list_;
  Workflow& workflow_;
  FileListModel* model_;
  QListView* list_box_;
  std::array<SpeedButton*, 6> buttons_{};
  FormPlacement placement_;
  TfHeaderInfo* header_info_ = nullptr;
};

}  // namespace talvik::ui
