#pragma once

// TfFileList, "Список DBF-файлов": the check list of the base directory's
// tables with their marks, and six buttons on the right: check and mark,
// mark all, unmark all, show the header, repair, pack. Closing it only
// hides it; the list and its marks stay. Placement in section "List".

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
  static constexpr const char* kRepairCaption = "Исправить\r\nфайлы";
  static constexpr const char* kPackCaption = "Упаковать\r\nфайлы";

  TfFileList(FileList& list, Workflow& workflow);
  ~TfFileList() override;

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
  FileList& list_;
  Workflow& workflow_;
  FileListModel* model_;
  QListView* list_box_;
  std::array<SpeedButton*, 6> buttons_{};
  FormPlacement placement_;
};

}  // namespace talvik::ui
