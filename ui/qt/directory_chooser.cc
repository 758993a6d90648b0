/*
 * Implements the three linked selectors for drive, directory and table files. An activated
 * directory entry goes through SetDirectory, which checks the path, switches the process to it,
 * refills the list and then calls on_directory_changed. A drive picked by the user is only
 * reported, through on_drive_picked. The widgets do not call one another, so whoever sets these
 * callbacks keeps them in step.
 */
#include "ui/qt/directory_chooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "engine/error.h"
#include "ui/common/directory_list.h"
#include "ui/qt/modal.h"

namespace talvik::ui::qt {
namespace {

// Fill stores the path and level under these roles; PathOf and LevelDelegate read them back.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPerLevel = 10;

// Indents each entry of the directory list by its level.
class LevelDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    // Moves the rectangle without narrowing it: level 3 shifts an entry 30 pixels to the right.
    indented.rect.translate(kIndentPerLevel * index.data(kLevelRole).toInt(), 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width grows by the same shift as in paint, so the list allows for the end of a deeply
    // nested name.
    size.rwidth() += kIndentPerLevel * index.data(kLevelRole).toInt();
    return size;
  }
};

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("FileListBox1"));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::ShowDirectory(const QString& directory) {
  clear();
  for (const std::string& name : common::TableNamesIn(directory.toStdString())) {
    addItem(QString::fromStdString(name));
  }
}

QStringList FileListBox::Names() const {
  QStringList names;
  for (int i = 0; i < count(); ++i) names << item(i)->text();
  return names;
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("DirectoryListBox1"));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new LevelDelegate(this));
  // Enter and a double click both "activate" an entry.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (item != nullptr) {
      // The path is copied out first, because SetDirectory refills the list and thereby deletes
      // this item.
      const QString path = PathOf(*item);
      RunHandler([this, path] { SetDirectory(path); });
    }
  });
}

QString DirectoryListBox::PathOf(const QListWidgetItem& item) {
  return item.data(kPathRole).toString();
}

void DirectoryListBox::SetDirectory(const QString& path) {
  // A relative path is taken from the process's current directory, and "." and ".." are resolved
  // in the text alone: "/srv/a/../b/" becomes "/srv/b".
  const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Errors show the path as the caller gave it, not the cleaned one.
  const std::string shown = path.toStdString();
  const QFileInfo info(target);
  // Tested before isDir(), which is false for a missing path too and would give the wrong reason.
  if (!info.exists()) ThrowPathError(shown, PathFault::kNotFound);
  if (!info.isDir()) ThrowPathError(shown, PathFault::kNotADirectory);
  // setCurrent comes last because it is the only check that changes something; when an earlier one
  // fails, the process stays where it was.
  if (!info.isExecutable() || !QDir::setCurrent(target)) {
    ThrowPathError(shown, PathFault::kAccessDenied);
  }
  // The member is set first because Fill reads it, and the callback runs last, so its receiver
  // finds the list and the process already in the new directory.
  directory_ = target;
  Fill();
  if (on_directory_changed) on_directory_changed(directory_);
}

void DirectoryListBox::Fill() {
  clear();
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  const std::vector<common::DirectoryRow> rows = common::DirectoryRows(directory_.toStdString());
  for (const common::DirectoryRow& row : rows) {
    auto* item = new QListWidgetItem(row.open ? open_icon : closed_icon,
                                     QString::fromStdString(row.text), this);
    item->setData(kPathRole, QString::fromStdString(row.path));
    item->setData(kLevelRole, row.level);
  }
  // Selecting a row in code does not emit itemActivated, so this does not lead back into
  // SetDirectory.
  setCurrentRow(common::CurrentDirectoryRow(rows));
}

DriveComboBox::DriveComboBox(QWidget* parent, const common::DriveRoots& roots) : QComboBox(parent) {
  setObjectName(QStringLiteral("DriveComboBox1"));
  // Entries may be longer than the box: the list opens as wide as they are.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  view()->setTextElideMode(Qt::ElideNone);
  // Connected before the entries are filled in, so the first entry shown gets its tip as well.
  connect(this, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { setToolTip(text); });
#ifdef _WIN32
  (void)roots;
  std::vector<common::DriveEntry> entries;
  // A root such as "C:/" gives "C" twice and then the whole path.
  for (const QFileInfo& root : QDir::drives()) {
    const std::string path = root.absoluteFilePath().toStdString();
    entries.push_back({path.substr(0, 1), path.substr(0, 1), path});
  }
  SetEntries(std::move(entries));
#else
  SetEntries(common::DriveEntries(roots));
#endif
  // activated is emitted for the user's choice only, so SetDrive and FollowDirectory can change
  // the index without reporting a picked drive.
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QString root = itemData(index).toString();
    RunHandler([this, root] {
      if (on_drive_picked) on_drive_picked(root);
    });
  });
}

void DriveComboBox::SetEntries(std::vector<common::DriveEntry> entries) {
  // Read before clear() removes the current item; it is empty on the first filling.
  const QString shown = Root();
  entries_ = std::move(entries);
  clear();
  const QIcon drive_icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  const QIcon home_icon = style()->standardIcon(QStyle::SP_DirHomeIcon);
  // Items are added in the order of entries_, and Drive() and SetDrive() rely on both sharing the
  // same index.
  for (const common::DriveEntry& entry : entries_) {
    const bool home = entry.label.starts_with("~ ");
    addItem(home ? home_icon : drive_icon, QString::fromStdString(entry.label),
            QString::fromStdString(entry.root));
  }
  // The list opens as wide as its longest entry, measured as its own
  // delegate draws it, with room for the frame and a scroll bar.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
  // Adding to an empty box selects its first item, so the earlier place has to be looked up again.
  if (!shown.isEmpty()) FollowDirectory(shown);
}

void DriveComboBox::paintEvent(QPaintEvent* /*event*/) {
  // An entry longer than the box loses its middle, so both its drive and
  // the end of its directory stay in sight; the tip holds it whole.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The text gets what the icon and a 6-pixel gap leave: a field of 200 with a 16-pixel icon
  // leaves 178.
  const int room = field.width() - option.iconSize.width() - 6;
  // Only the copy in the option is shortened; the item keeps its full text.
  option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, room);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QString DriveComboBox::Drive() const {
  const int index = currentIndex();
  // An empty box has index -1 and gives an empty drive.
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return QString::fromStdString(entries_[static_cast<size_t>(index)].drive);
}

QString DriveComboBox::Root() const { return currentData().toString(); }

bool DriveComboBox::SetDrive(const QString& drive) {
  // A single character is a letter (or "/"), taken without regard to case.
  const bool letter = drive.size() == 1;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const QString entry = QString::fromStdString(entries_[static_cast<size_t>(i)].drive);
    // "C" finds "c", but a longer root must match exactly, since paths may differ by case alone.
    // The first match wins, and without one the selection stays.
    if (letter ? entry.compare(drive, Qt::CaseInsensitive) == 0 : entry == drive) {
      setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

void DriveComboBox::FollowDirectory(const QString& path) {
  const int index = common::EntryHolding(entries_, path.toStdString(), currentIndex());
  // A negative index means no entry was found, and the box keeps what it shows.
  if (index >= 0) setCurrentIndex(index);
}

}  // namespace talvik::ui::qt
