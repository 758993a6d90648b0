#pragma once

// TfHeaderInfo, the header information window in Qt: seven read-only edits
// with bold labels in one column, under a gradient caption band. What they
// show, in which colours, and what a table that cannot be opened leaves
// are the rules of ui/common/header_info.h; this window draws them.
//
// The title bar has no buttons: the file list window opens and hides the
// window. Its placement lives in section "Header".

#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "ui/common/header_info.h"
#include "ui/qt/form_placement.h"

class QLabel;
class QLineEdit;

namespace talvik {
class FileList;
}

namespace talvik::ui::qt {

class TfHeaderInfo : public QWidget, private common::HeaderInfoView {
 public:
  static constexpr int kClientWidth = common::HeaderWindowDesign::kClientWidth;
  static constexpr int kClientHeight = common::HeaderWindowDesign::kClientHeight;

  // Shows the deleted count of `list`'s selected entry.
  explicit TfHeaderInfo(const FileList& list);

  // common::ShowHeaderInfo: fills the window for the table at `path`, the
  // full path of the file list's selected entry. Neither shows the window
  // nor brings it to the front. Throws talvik::Error ("Cannot open file
  // PATH") when the table cannot be opened; the caption already shows
  // `path` then, and the fields are empty.
  void ShowHeaderInfo(const std::string& path);
  // common::ShowNoHeaderInfo: no table, `caption` saying why.
  void ShowNoTable(const std::string& caption);

  QLineEdit& VersionField() { return *edits_[common::kVersionRow]; }
  QLineEdit& UpdateDateField() { return *edits_[common::kUpdateDateRow]; }
  QLineEdit& HeaderLengthField() { return *edits_[common::kHeaderLengthRow]; }
  QLineEdit& RecordCountField() { return *edits_[common::kRecordCountRow]; }
  QLineEdit& RecordLengthField() { return *edits_[common::kRecordLengthRow]; }
  QLineEdit& FileLengthField() { return *edits_[common::kFileLengthRow]; }
  QLineEdit& DeletedCountField() { return *edits_[common::kDeletedCountRow]; }
  // The label on the left of an edit of this window.
  QLabel& LabelOf(const QLineEdit& edit);
  WidgetFormPlacement& placement() { return placement_; }

  // Told when the window has been closed (hidden), by the file list's
  // button or by the window system.
  std::function<void()> on_closed;

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // common::HeaderInfoView
  void SetCaption(const std::string& caption) override;
  void ShowFields(const common::HeaderFields& fields) override;

  const FileList& list_;
  std::array<QLabel*, common::kHeaderRows> labels_{};
  std::array<QLineEdit*, common::kHeaderRows> edits_{};
  WidgetFormPlacement placement_;
};

}  // namespace talvik::ui::qt
