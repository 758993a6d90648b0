#include "ui/qt/header_info_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "engine/dbf.h"
#include "engine/working_state.h"
#include "ui/qt/app_info.h"
#include "ui/qt/design_font.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/modal.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui {
namespace {

constexpr int kTop = GradientCaption::kHeight;
constexpr int kFirstRowTop = 8;
constexpr int kRowPitch = 30;
constexpr int kEditLeft = 122;
constexpr int kEditWidth = 95;
constexpr int kEditHeight = 21;
constexpr int kLabelGap = 6;
constexpr int kMargin = 6;

void SetTextColour(QLineEdit& edit, const QColor& colour) {
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Text, colour);
  edit.setPalette(palette);
}

}  // namespace

TfHeaderInfo::TfHeaderInfo(const FileList& list, WorkingState& state)
    : list_(list),
      state_(state),
      placement_(*this, common::kHeaderSection, FormPlacement::Sizing::kFixed) {
  setObjectName(QStringLiteral("fHeaderInfo"));
  // A title bar with no system menu and no buttons.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // A companion of the file list: shown, it comes to the front but leaves
  // the keyboard with the list, so that the arrow keys go on choosing the
  // table shown.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFont(DesignFont());
  auto* caption = new GradientCaption(*this);
  caption->setGeometry(0, 0, kClientWidth, GradientCaption::kHeight);
  // The caption is a path: its end, the table's name, is the part to keep.
  caption->SetElideMode(Qt::ElideMiddle);

  // In the order of Row.
  struct RowDef {
    const char* edit_name;
    const char* label;
  };
  const std::array<RowDef, kRows> rows = {{
      {"eVersion", kVersionLabel},
      {"eDate", kUpdateDateLabel},
      {"eHeaderSize", kHeaderLengthLabel},
      {"eNumRecs", kRecordCountLabel},
      {"eRecordSize", kRecordLengthLabel},
      {"eSize", kFileLengthLabel},
      {"eDeleted", kDeletedCountLabel},
  }};
  for (size_t i = 0; i < rows.size(); ++i) {
    const int top = kTop + kFirstRowTop + static_cast<int>(i) * kRowPitch;
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(rows[i].edit_name));
    edit->setReadOnly(true);
    // Its text can be selected and copied, but showing the window puts no
    // focus frame on the first edit.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setFont(DesignFont(8, true));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, Navy());
    edit->setPalette(palette);
    edit->setGeometry(kEditLeft, top, kEditWidth, kEditHeight);

    auto* label = new QLabel(DisplayText(rows[i].label), this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignFont(8, true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    // Right-aligned against its edit, widened to the left when the font
    // needs more room.
    const QSize needed = label->sizeHint();
    const int right = kEditLeft - kLabelGap;
    const int left = std::min(kMargin, right - needed.width());
    const int height = std::max(kEditHeight, needed.height());
    label->setGeometry(left, top + (kEditHeight - height) / 2, right - left, height);

    labels_[i] = label;
    edits_[i] = edit;
  }
  setFixedSize(kClientWidth, kTop + kClientHeight);
}

QLabel& TfHeaderInfo::LabelOf(const QLineEdit& edit) {
  for (size_t i = 0; i < edits_.size(); ++i) {
    if (edits_[i] == &edit) return *labels_[i];
  }
  throw std::invalid_argument("not an edit of the header window");
}

void TfHeaderInfo::ShowHeaderInfo(const std::string& path) {
  setWindowTitle(QString::fromStdString(path));
  // Refreshes the shared header record; a table that cannot be opened ends
  // the fill here, with everything below as the last fill left it.
  const bool consistent = CheckHeader(state_, path);
  const DbfState& dbf = state_.Dbf;
  const DbfHeader& header = dbf.Header;

  VersionField().setText(QString::number(header.Version));
  UpdateDateField().setText(QStringLiteral("%1-%2-%3")
                                .arg(header.UpdateDay)
                                .arg(header.UpdateMonth)
                                .arg(header.UpdateYear));
  RecordCountField().setText(QString::number(header.RecordCount));
  HeaderLengthField().setText(QString::number(header.HeaderLength));
  RecordLengthField().setText(QString::number(header.RecordLength));
  FileLengthField().setText(QString::number(dbf.FileLength));

  const int selected = list_.SelectedIndex();
  const int32_t deleted =
      selected >= 0 && selected < list_.Count() ? list_.DeletedCount(selected) : 0;
  DeletedCountField().setText(QString::number(deleted));

  // The length is right only when it agrees with a header that can be
  // trusted: a damaged header whose numbers happen to add up is red too.
  SetTextColour(FileLengthField(), consistent ? Navy() : Red());
  SetTextColour(DeletedCountField(), deleted <= 0                                   ? Navy()
                                     : deleted <= Workflow::kFragmentationThreshold ? Maroon()
                                                                                    : Red());
}

void TfHeaderInfo::setVisible(bool visible) {
  if (visible && !isVisible()) RunHandler([this] { placement_.Restore(); });
  QWidget::setVisible(visible);
}

void TfHeaderInfo::closeEvent(QCloseEvent* event) {
  if (isVisible()) RunHandler([this] { placement_.SaveOnClose(); });
  event->accept();
  if (OnClosed) OnClosed();
}

}  // namespace talvik::ui
