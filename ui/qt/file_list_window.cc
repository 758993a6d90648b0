/*
 * Joins three parties: the list holds the marks and the selection, the rules decide what an event
 * means, and the widgets show the outcome. Button, key and list events reach rules_ inside
 * RunHandler; the rules drive the header window through the private port methods, which use
 * header_info_ and so need AttachHeaderInfo first. The selection lives in both the view and the
 * list, so the constructor's connections compare the two before copying it across. Placement is
 * restored just before the window appears and saved when it closes.
 */
#include "ui/qt/file_list_window.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QListView>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>

#include "ui/common/window_layout.h"
#include "ui/qt/design_font.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/layout_geometry.h"
#include "ui/qt/modal.h"
#include "ui/qt/speed_button.h"
#include "workflow/file_list.h"

namespace talvik::ui::qt {
namespace {

using common::FileListButton;

// The buttons' pictures, in the order of FileListButton.
constexpr std::array<QStyle::StandardPixmap, common::kFileListButtons> kPictures = {
    QStyle::SP_BrowserReload,      QStyle::SP_DialogApplyButton, QStyle::SP_DialogResetButton,
    QStyle::SP_FileDialogInfoView, QStyle::SP_DialogSaveButton,  QStyle::SP_TrashIcon,
};

// A positive function_key wins over the letter: 5 gives Key_F1 + 4, which is Key_F5. Otherwise the
// letter must be a capital from A to Z, so that 'C' gives Key_A + 2, which is Key_C.
QKeySequence SequenceOf(const common::KeyChord& key) {
  Qt::KeyboardModifiers modifiers;
  if (key.ctrl) modifiers |= Qt::ControlModifier;
  if (key.shift) modifiers |= Qt::ShiftModifier;
  const int code =
      key.function_key > 0 ? Qt::Key_F1 + key.function_key - 1 : Qt::Key_A + (key.letter - 'A');
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(code)));
}

}  // namespace

TfFileList::TfFileList(FileList& list, Workflow& workflow)
    : list_(list),
      rules_(list, workflow),
      model_(new FileListModel(list)),
      table_list_(new QListView(this)),
      caption_(new GradientCaption(*this)),
      placement_(*this, common::kFileListSection, WidgetFormPlacement::Sizing::kSizeable) {
  setObjectName(QStringLiteral("fFileList"));
  setWindowTitle(QString::fromUtf8(Design::kCaption));
  setFont(DesignFont());
  // The window owns the model from here on. Child objects are deleted by the QWidget base, after
  // this class's own members, and the model's destructor still unregisters from the list, so the
  // list must outlive the window.
  model_->setParent(this);

  table_list_->setObjectName(QStringLiteral("ListBox"));
  table_list_->setModel(model_);
  table_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_list_->setUniformItemSizes(true);

  // The pictures, the designs and buttons_ share one index, and ButtonOf uses the enum's value as
  // that index, so all of them must keep the order of FileListButton.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const common::FileListButtonDesign& design = common::kFileListButtonDesigns[i];
    auto* button = new SpeedButton(style()->standardIcon(kPictures[i]),
                                   QString::fromUtf8(design.caption), this);
    button->setObjectName(QString::fromLatin1(design.name));
    const FileListButton pressed = design.button;
    connect(button, &QPushButton::clicked, this, [this, pressed] { Press(pressed); });
    button->setToolTip(QString::fromStdString(common::ButtonToolTip(design.caption, pressed)));
    // The key clicks the button wherever the keyboard is in this window.
    auto* shortcut = new QShortcut(SequenceOf(common::ShortcutOf(pressed)), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    buttons_[i] = button;
  }

  // The selection belongs to the list; the view follows the user into it.
  // The selected entry, not the current one: focus entering the list makes
  // its first entry current without selecting it.
  connect(table_list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList selected = table_list_->selectionModel()->selectedRows();
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    // Without this test, a selection copied from the list into the view would come back as a
    // user's click and run the rules a second time.
    if (row == list_.SelectedIndex()) return;  // the list chose it already
    list_.SetSelectedIndex(row);
    ListBoxClick();
  });
  // A click on a check box: the rules toggle the mark and select the entry;
  // the view then shows the list's selection.
  model_->on_toggle = [this](int row) {
    RunHandler([this, row] { rules_.OnCheckBoxClicked(row); });
    const int selected = list_.SelectedIndex();
    // If row 4's box is clicked while row 1 is selected and the rules select 4, the view still
    // shows 1; setCurrentIndex moves it to 4, and the handler above finds both sides equal and
    // stops.
    if (selected >= 0 && !table_list_->selectionModel()->isSelected(model_->index(selected))) {
      table_list_->setCurrentIndex(model_->index(selected));
    }
  };
  connect(table_list_, &QListView::doubleClicked, this, [this] { ListBoxDblClick(); });
  // Qt clears the view's selection on a model reset without emitting selectionChanged, so the
  // list's index has to be cleared separately.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { list_.SetSelectedIndex(-1); });

  setMinimumSize(kDesignedWidth, kDesignedHeight);
  resize(kDesignedWidth, kDesignedHeight);
  // A hidden widget gets its resize event only when it is shown, so the first layout is done
  // directly. It has to follow the button loop, because it dereferences each element of buttons_.
  PlaceControls();
}

TfFileList::~TfFileList() {
  // The model stops watching the list before the list's owner goes on.
  table_list_->setModel(nullptr);
}

void TfFileList::Press(FileListButton button) {
  RunHandler([this, button] { rules_.OnButtonClicked(button); });
}

void TfFileList::ListBoxClick() {
  RunHandler([this] { rules_.OnSelectionChanged(); });
}

void TfFileList::ListBoxDblClick() {
  RunHandler([this] { rules_.OnEntryDoubleClicked(); });
}

void TfFileList::AttachHeaderInfo(TfHeaderInfo* header_info) {
  // Set before the rules receive this port, because the port methods dereference the pointer
  // without a test. The rules also get the address of on_closed, a member of the header window.
  header_info_ = header_info;
  if (header_info == nullptr) return rules_.AttachHeaderWindow(nullptr);
  rules_.AttachHeaderWindow(this, &header_info->on_closed);
}

bool TfFileList::HeaderVisible() const { return header_info_->isVisible(); }

// close() rather than hide(), so that the header window's closeEvent runs, which saves its
// placement and calls on_closed.
void TfFileList::HideHeader() { header_info_->close(); }

void TfFileList::FillHeader(const std::string& path) { header_info_->ShowHeaderInfo(path); }

void TfFileList::EmptyHeader(const std::string& caption) { header_info_->ShowNoTable(caption); }

// In front; the keyboard stays with the list.
void TfFileList::ShowHeaderInFront() {
  header_info_->show();
  header_info_->raise();
}

void TfFileList::SetHeaderButtonCaption(const std::string& caption) {
  HeaderButton().SetCaption(QString::fromStdString(caption));
  HeaderButton().setToolTip(
      QString::fromStdString(common::ButtonToolTip(caption, FileListButton::kHeader)));
}

void TfFileList::setVisible(bool visible) {
  // Only the step from hidden to shown restores the placement, and it does so before the base
  // class shows the window, so it appears in its place. Showing it again while visible does not
  // move it.
  if (visible && !isVisible()) RunHandler([this] { placement_.Restore(); });
  QWidget::setVisible(visible);
}

void TfFileList::resizeEvent(QResizeEvent* event) {
  PlaceControls();
  QWidget::resizeEvent(event);
}

void TfFileList::PlaceControls() {
  const common::FileListPlaces places = common::FileListLayout(SizeOf(size()));
  caption_->setGeometry(ToQRect(places.band));
  table_list_->setGeometry(ToQRect(places.list));
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setGeometry(ToQRect(places.buttons[i]));
}

void TfFileList::closeEvent(QCloseEvent* event) {
  // The close event arrives while the window is still on screen. Closing one that is already
  // hidden saves nothing.
  if (isVisible()) RunHandler([this] { placement_.SaveOnClose(); });
  event->accept();
}

}  // namespace talvik::ui::qt
