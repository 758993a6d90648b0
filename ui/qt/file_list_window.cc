#include "ui/qt/file_list_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/qt/design_font.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/speed_button.h"
#include "workflow/workflow.h"

namespace talvik::ui {

TfFileList::TfFileList(FileList& list, Workflow& workflow)
    : list_(list),
      workflow_(workflow),
      model_(new FileListModel(list)),
      table_list_(new QListView(this)),
      placement_(*this, common::kFileListSection, FormPlacement::Sizing::kSizeable) {
  setObjectName(QStringLiteral("fFileList"));
  setWindowTitle(QStringLiteral("Список DBF-файлов"));
  setFont(DesignFont());
  model_->setParent(this);

  table_list_->setObjectName(QStringLiteral("ListBox"));
  table_list_->setModel(model_);
  table_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_list_->setUniformItemSizes(true);

  auto* button_panel = new QWidget(this);
  button_panel->setObjectName(QStringLiteral("Panel1"));
  button_panel->setFixedWidth(kPanelWidth);
  auto* panel_layout = new QVBoxLayout(button_panel);
  panel_layout->setContentsMargins((kPanelWidth - kButtonWidth) / 2, 6, 0, 6);
  panel_layout->setSpacing(6);

  // In the order of Button.
  struct ButtonDef {
    const char* object_name;
    const char* caption;
    QStyle::StandardPixmap picture;
    void (TfFileList::*handler)();
  };
  const std::array<ButtonDef, kButtons> defs = {{
      {"bScanFiles", kScanAndMarkCaption, QStyle::SP_BrowserReload, &TfFileList::bScanFilesClick},
      {"RxSpeedButton4", kMarkAllCaption, QStyle::SP_DialogApplyButton,
       &TfFileList::RxSpeedButton4Click},
      {"RxSpeedButton3", kUnmarkAllCaption, QStyle::SP_DialogResetButton,
       &TfFileList::RxSpeedButton3Click},
      {"bShowHeader", kShowHeaderCaption, QStyle::SP_FileDialogInfoView,
       &TfFileList::bShowHeaderClick},
      {"RxSpeedButton2", kRepairCaption, QStyle::SP_DialogSaveButton,
       &TfFileList::RxSpeedButton2Click},
      {"RxSpeedButton5", kPackCaption, QStyle::SP_TrashIcon, &TfFileList::RxSpeedButton5Click},
  }};
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const ButtonDef& def = defs[i];
    auto* button = new SpeedButton(style()->standardIcon(def.picture),
                                   QString::fromUtf8(def.caption), button_panel);
    button->setObjectName(QString::fromLatin1(def.object_name));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    const auto handler = def.handler;
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    panel_layout->addWidget(button);
    buttons_[i] = button;
  }
  panel_layout->addStretch(1);

  // The selection belongs to the list; the view follows the user into it.
  // The selected entry, not the current one: focus entering the list makes
  // its first entry current without selecting it.
  connect(table_list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList selected = table_list_->selectionModel()->selectedRows();
    list_.SetSelectedIndex(selected.isEmpty() ? -1 : selected.first().row());
    ListBoxClick();
  });
  connect(table_list_, &QListView::doubleClicked, this, [this] { ListBoxDblClick(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { list_.SetSelectedIndex(-1); });

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(table_list_, 1);
  body->addWidget(button_panel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new GradientCaption(*this));
  layout->addLayout(body, 1);

  setMinimumSize(kDesignedWidth, kDesignedHeight);
  resize(kDesignedWidth, kDesignedHeight);
}

TfFileList::~TfFileList() {
  // The model stops watching the list before the list's owner goes on.
  table_list_->setModel(nullptr);
}

void TfFileList::bScanFilesClick() {
  RunHandler([this] { workflow_.ScanAndMark(); });
}

void TfFileList::RxSpeedButton4Click() {
  RunHandler([this] { workflow_.MarkAll(); });
}

void TfFileList::RxSpeedButton3Click() {
  RunHandler([this] { workflow_.UnmarkAll(); });
}

void TfFileList::AttachHeaderInfo(TfHeaderInfo* header_info) {
  if (header_info_ != nullptr) header_info_->OnClosed = nullptr;
  header_info_ = header_info;
  if (header_info_ == nullptr) return;
  // However the window went, the button offers to show it again.
  header_info_->OnClosed = [this] {
    HeaderButton().SetCaption(QString::fromUtf8(kShowHeaderAgainCaption));
  };
}

void TfFileList::bShowHeaderClick() {
  if (header_info_ == nullptr) return;
  RunHandler([this] {
    if (header_info_->isVisible()) {
      header_info_->close();
      HeaderButton().SetCaption(QString::fromUtf8(kShowHeaderAgainCaption));
      return;
    }
    const int selected = list_.SelectedIndex();
    if (selected < 0) return;
    header_info_->ShowHeaderInfo(workflow_.FullPath(selected));
    HeaderButton().SetCaption(QString::fromUtf8(kHideHeaderCaption));
    ShowHeaderInfoWindow();
  });
}

void TfFileList::ListBoxClick() {
  if (header_info_ == nullptr) return;
  RunHandler([this] {
    const int selected = list_.SelectedIndex();
    if (!header_info_->isVisible() || selected < 0) return;
    // Refreshed where it stands: not brought to the front.
    header_info_->ShowHeaderInfo(workflow_.FullPath(selected));
  });
}

void TfFileList::ListBoxDblClick() {
  if (header_info_ == nullptr) return;
  RunHandler([this] {
    const int selected = list_.SelectedIndex();
    if (selected < 0) return;
    header_info_->ShowHeaderInfo(workflow_.FullPath(selected));
    HeaderButton().SetCaption(QString::fromUtf8(kHideHeaderCaption));
    ShowHeaderInfoWindow();
  });
}

// In front; the keyboard stays with the list.
void TfFileList::ShowHeaderInfoWindow() {
  header_info_->show();
  header_info_->raise();
}

void TfFileList::RxSpeedButton2Click() {
  RunHandler([this] { workflow_.RepairRun(); });
}

void TfFileList::RxSpeedButton5Click() {
  RunHandler([this] { workflow_.PackRun(); });
}

void TfFileList::setVisible(bool visible) {
  if (visible && !isVisible()) RunHandler([this] { placement_.Restore(); });
  QWidget::setVisible(visible);
}

void TfFileList::closeEvent(QCloseEvent* event) {
  if (isVisible()) RunHandler([this] { placement_.SaveOnClose(); });
  event->accept();
}

}  // namespace talvik::ui
