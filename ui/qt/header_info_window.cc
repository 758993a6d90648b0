#include "ui/qt/header_info_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "ui/common/window_layout.h"
#include "ui/qt/app_info.h"
#include "ui/qt/design_font.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/layout_geometry.h"
#include "ui/qt/modal.h"
#include "workflow/file_list.h"

namespace talvik::ui::qt {
namespace {

void SetTextColour(QLineEdit& edit, const QColor& colour) {
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Text, colour);
  edit.setPalette(palette);
}

}  // namespace

TfHeaderInfo::TfHeaderInfo(const FileList& list)
    : list_(list), placement_(*this, common::kHeaderSection, WidgetFormPlacement::Sizing::kFixed) {
  setObjectName(QStringLiteral("fHeaderInfo"));
  // A title bar with no system menu and no buttons.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // A companion of the file list: shown, it comes to the front but leaves
  // the keyboard with the list, so that the arrow keys go on choosing the
  // table shown.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFont(DesignFont());
  auto* caption = new GradientCaption(*this);
  caption->setGeometry(ToQRect(common::CaptionBandRect(kClientWidth)));
  // The caption is a path: its end, the table's name, is the part to keep.
  caption->SetElideMode(Qt::ElideMiddle);

  for (size_t i = 0; i < common::kHeaderRowDesigns.size(); ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(common::kHeaderRowDesigns[i].edit_name));
    edit->setReadOnly(true);
    // Its text can be selected and copied, but showing the window puts no
    // focus frame on the first edit.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setFont(DesignFont(8, true));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, ToQColor(common::kNavy));
    edit->setPalette(palette);

    auto* label = new QLabel(DisplayText(common::kHeaderRowDesigns[i].label), this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignFont(8, true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    const common::HeaderRowPlaces places =
        common::HeaderRowLayout(static_cast<int>(i), SizeOf(label->sizeHint()));
    label->setGeometry(ToQRect(places.label));
    edit->setGeometry(ToQRect(places.edit));

    labels_[i] = label;
    edits_[i] = edit;
  }
  setFixedSize(ToQSize(common::HeaderWindowClient()));
}

QLabel& TfHeaderInfo::LabelOf(const QLineEdit& edit) {
  for (size_t i = 0; i < edits_.size(); ++i) {
    if (edits_[i] == &edit) return *labels_[i];
  }
  throw std::invalid_argument("not an edit of the header window");
}

void TfHeaderInfo::ShowHeaderInfo(const std::string& path) {
  common::ShowHeaderInfo(*this, list_, path);
}

void TfHeaderInfo::ShowNoTable(const std::string& caption) {
  common::ShowNoHeaderInfo(*this, caption);
}

void TfHeaderInfo::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TfHeaderInfo::ShowFields(const common::HeaderFields& fields) {
  for (size_t i = 0; i < edits_.size(); ++i) {
    edits_[i]->setText(QString::fromStdString(fields.texts[i]));
  }
  SetTextColour(FileLengthField(), ToQColor(fields.file_length_colour));
  SetTextColour(DeletedCountField(), ToQColor(fields.deleted_colour));
}

void TfHeaderInfo::setVisible(bool visible) {
  if (visible && !isVisible()) RunHandler([this] { placement_.Restore(); });
  QWidget::setVisible(visible);
}

void TfHeaderInfo::closeEvent(QCloseEvent* event) {
  if (isVisible()) RunHandler([this] { placement_.SaveOnClose(); });
  event->accept();
  if (on_closed) on_closed();
}

}  // namespace talvik::ui::qt
