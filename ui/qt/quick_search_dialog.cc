/*
 * Lists the registered bases in a modal dialog and turns the user's answer into a directory. The
 * constructor builds the widgets and then fills them through quick_search_, which calls back into
 * ShowBases and SetLabel. Selection changes go to quick_search_ to update the label, and the
 * buttons end the dialog with kChosen or kCancelled. QuickSearch shows the dialog, then passes the
 * result and the selected row to quick_search_ for the path.
 */
#include "ui/qt/quick_search_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/common/window_layout.h"
#include "ui/qt/design_font.h"
#include "ui/qt/layout_geometry.h"
#include "ui/qt/modal.h"

namespace talvik::ui::qt {
namespace {

// A one-line label that never widens its window: a text longer than the
// label loses its middle on the screen (a directory keeps both ends), while
// text() stays whole.
class PathLabel : public QLabel {
 public:
  using QLabel::QLabel;

  // A width of zero keeps a long path from setting the window's minimum width; the layout's
  // stretch gives the label its real width.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    // Worked out at each paint, so resizing the dialog shows more or less of the path. Text that
    // fits is drawn unchanged.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                          shown, foregroundRole());
  }
};

// Every line of the list as high as designed.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only the height is replaced; the width still follows the text, so long titles can be
    // scrolled to.
    return {QStyledItemDelegate::sizeHint(option, index).width(), TfOpenDB::kItemHeight};
  }
};

// The button belongs to parent, which deletes it, and place is in the parent's coordinates.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        QStyle::StandardPixmap picture, QRect place) {
  auto* button =
      new QPushButton(parent->style()->standardIcon(picture), QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);  // Enter presses the focused button
  button->setGeometry(place);
  return button;
}

}  // namespace

TfOpenDB::TfOpenDB() {
  setObjectName(QStringLiteral("fOpenDB"));
  setWindowTitle(QString::fromUtf8(Design::kCaption));
  setFont(DesignFont());

  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("Panel1"));
  top->setFixedHeight(Design::kTopPanelHeight);
  base_path_label_ = new PathLabel(QString::fromUtf8(Design::kFoundLabel), top);
  base_path_label_->setObjectName(QStringLiteral("Label1"));
  // A path is shown literally, even if it contains characters that look like markup.
  base_path_label_->setTextFormat(Qt::PlainText);
  base_path_label_->setFont(DesignFont(8, true));
  auto* top_layout = new QHBoxLayout(top);
  top_layout->setContentsMargins(8, 8, 8, 0);
  top_layout->addWidget(base_path_label_, 1, Qt::AlignTop);

  base_list_ = new QListWidget(this);
  base_list_->setObjectName(QStringLiteral("lbBases"));
  base_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  base_list_->setUniformItemSizes(true);
  base_list_->setItemDelegate(new FixedHeightDelegate(base_list_));

  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("Panel2"));
  bottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bottom->setFixedHeight(Design::kBottomPanelHeight);
  auto* buttons = new QWidget(bottom);
  buttons->setObjectName(QStringLiteral("Panel3"));
  // The buttons' places in their panel; Qt's layouts place the panels.
  const common::QuickSearchPlaces places =
      common::QuickSearchLayout({Design::kWidth, Design::kHeight});
  // The layout gives places within the whole dialog, while the buttons are children of their
  // panel, so the panel's origin is subtracted. With a panel at left 200, a button at left 210
  // lands at 10.
  const auto in_panel = [&places](const common::Rect& place) {
    return ToQRect(place.Moved(-places.button_panel.left, -places.button_panel.top));
  };
  buttons->setFixedWidth(places.button_panel.width);
  choose_ = MakeButton(buttons, "btnOk", Design::kChooseCaption, QStyle::SP_DialogOkButton,
                       in_panel(places.choose));
  cancel_ = MakeButton(buttons, "btnCancel", Design::kCancelCaption, QStyle::SP_DialogCancelButton,
                       in_panel(places.cancel));
  choose_->setDefault(true);  // answers Enter while the focus is on no button
  auto* bottom_layout = new QHBoxLayout(bottom);
  bottom_layout->setContentsMargins(0, 0, 0, 0);
  bottom_layout->setSpacing(0);
  // The stretch takes up the spare width and keeps the button panel at the right edge when the
  // dialog is resized.
  bottom_layout->addStretch(1);
  bottom_layout->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top);
  layout->addWidget(base_list_, 1);
  layout->addWidget(bottom);

  setTabOrder(cancel_, choose_);
  setTabOrder(choose_, base_list_);
  connect(choose_, &QPushButton::clicked, this, [this] { done(kChosen); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(kCancelled); });
  // Follows the current row rather than mouse clicks, so the arrow keys update the label too.
  connect(base_list_, &QListWidget::currentRowChanged, this, [this] { lbBasesClick(); });
  connect(base_list_, &QListWidget::itemDoubleClicked, this, [this] { lbBasesDblClick(); });

  setMinimumSize(Design::kMinWidth, Design::kMinHeight);
  resize(Design::kWidth, Design::kHeight);
  // Comes last because filling uses the list and the label. A failure is shown in a box and the
  // dialog is still constructed.
  RunHandler([this] { FormCreate(); });
}

void TfOpenDB::FormCreate() { quick_search_.Fill(*this, ReadRegisteredBases()); }

void TfOpenDB::ShowBases(const std::vector<std::string>& titles, int selected_row) {
  // The selection made here is not the user's: the path label keeps its
  // text.
  const QSignalBlocker quiet(base_list_);
  // Inside the blocker's scope, since clearing the list can also change the current row and would
  // reach lbBasesClick.
  base_list_->clear();
  for (const std::string& title : titles) {
    // Passing the list to the constructor appends the item, so its row is the new count less one:
    // the first item gives count 1 and row 0.
    auto* item = new QListWidgetItem(QString::fromStdString(title), base_list_);
    // Two bases may share a title: the tip tells them apart.
    const int row = base_list_->count() - 1;
    // Guards the lookup: a title without a matching record gets no tip.
    if (row < quick_search_.Count()) {
      item->setToolTip(QString::fromStdString(quick_search_.Parameters(row).Path));
    }
  }
  // A negative row means that nothing is selected.
  if (selected_row >= 0) base_list_->setCurrentRow(selected_row);
}

void TfOpenDB::SetLabel(const std::string& text) {
  base_path_label_->setText(QString::fromStdString(text));
}

void TfOpenDB::lbBasesClick() { quick_search_.OnSelectionChanged(*this, base_list_->currentRow()); }

// Goes through the button, so a double click ends the dialog by the same path as a press.
void TfOpenDB::lbBasesDblClick() { choose_->click(); }

int TfOpenDB::ShowModal() {
  return quick_search_.ShowModal([this] {
    // Clears the answer of an earlier show. A hook that replaces exec() may return result(), which
    // would otherwise still hold the old value.
    setResult(0);
    return Modal::Run(*this, kCancelled);
  });
}

std::optional<QString> TfOpenDB::QuickSearch() {
  // The dialog must have ended before the selection is read, since the user can change it until
  // then.
  const int result = ShowModal();
  // A selection the user took away (Ctrl and a click) chooses nothing.
  const std::optional<int> selected = base_list_->selectedItems().isEmpty()
                                          ? std::nullopt
                                          : std::optional(base_list_->currentRow());
  const std::optional<std::string> path = quick_search_.ChosenPath(result, selected);
  if (!path) return std::nullopt;
  return QString::fromStdString(*path);
}

// QDialog's own reject() would end with QDialog::Rejected, which is 0 and not kCancelled; this
// gives Esc and the close box the same result as the cancel button.
void TfOpenDB::reject() { done(kCancelled); }

void TfOpenDB::showEvent(QShowEvent* event) {
  // Centres on the first show only, so a later show of the same object keeps the place the user
  // moved it to.
  if (!placed_) {
    CentreOnWorkArea(*this);
    placed_ = true;
  }
  // Set at each show, because an earlier one may have left the focus on the list or the other
  // button.
  cancel_->setFocus(Qt::OtherFocusReason);
  QDialog::showEvent(event);
}

}  // namespace talvik::ui::qt
