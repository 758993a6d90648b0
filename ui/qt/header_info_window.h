#pragma once

// TfHeaderInfo, the header information window: the header of one table of
// the file list (version, date of last update, header length, record count,
// record length), the table's measured length and the deleted-record count
// of the last scan, in seven read-only edits. The length is navy when it
// agrees with the header and red when it does not; the deleted count is
// navy for none, maroon for 1 to 10 and red above 10, where the scan marks
// the table as fragmented. The caption is the full path of the table shown.
//
// The title bar has no buttons: the file list window opens and hides the
// window. Its placement lives in section "Header".

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "engine/working_state.h"
#include "ui/qt/form_placement.h"

class QLabel;
class QLineEdit;

namespace talvik {
class FileList;
}

namespace talvik::ui {

class TfHeaderInfo : public QWidget {
 public:
  static constexpr int kClientWidth = 225;
  static constexpr int kClientHeight = 219;

  // Labels as designed, line breaks written "\r\n".
  static constexpr const char* kVersionLabel = "Версия DBF-файла";
  static constexpr const char* kUpdateDateLabel = "Дата последней\r\nмодификации";
  static constexpr const char* kHeaderLengthLabel = "Размер заголовка";
  static constexpr const char* kRecordCountLabel = "Число записей";
  static constexpr const char* kRecordLengthLabel = "Размер записи";
  static constexpr const char* kFileLengthLabel = "Длина файла";
  static constexpr const char* kDeletedCountLabel = "Удаленных\r\nзаписей";

  // Text colours of the edits.
  static QColor Navy() { return {0, 0, 128}; }
  static QColor Maroon() { return {128, 0, 0}; }
  static QColor Red() { return {255, 0, 0}; }

  // Shows the deleted count of `list`'s selected entry.
  TfHeaderInfo(const FileList& list, WorkingState& state);

  // Fills the window for the table at `path`, the full path of the file
  // list's selected entry: caption, header fields, length and the entry's
  // deleted count, with their colours. Neither shows the window nor brings
  // it to the front. A damaged header is shown as it stands, its length in
  // red. Throws talvik::Error ("Cannot open file PATH") when the table
  // cannot be opened; the caption already shows `path` then, and the
  // fields and colours keep what the last fill showed.
  void ShowHeaderInfo(const std::string& path);

  QLineEdit& VersionField() { return *edits_[kVersion]; }
  QLineEdit& UpdateDateField() { return *edits_[kUpdateDate]; }
  QLineEdit& HeaderLengthField() { return *edits_[kHeaderLength]; }
  QLineEdit& RecordCountField() { return *edits_[kRecordCount]; }
  QLineEdit& RecordLengthField() { return *edits_[kRecordLength]; }
  QLineEdit& FileLengthField() { return *edits_[kFileLength]; }
  QLineEdit& DeletedCountField() { return *edits_[kDeletedCount]; }
  // The label on the left of an edit of this window.
  QLabel& LabelOf(const QLineEdit& edit);
  FormPlacement& placement() { return placement_; }

  // Told when the window has been closed (hidden), by the file list's
  // button or by the window system.
  std::function<void()> OnClosed;

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The edits from top to bottom.
  enum Row {
    kVersion,
    kUpdateDate,
    kHeaderLength,
    kRecordCount,
    kRecordLength,
    kFileLength,
    kDeletedCount,
    kRows
  };

  const FileList& list_;
  WorkingState& state_;
  std::array<QLabel*, kRows> labels_{};
  std::array<QLineEdit*, kRows> edits_{};
  FormPlacement placement_;
};

}  // namespace talvik::ui
