#include "ui/qt/directory_chooser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "engine/error.h"
#include "engine/names.h"
#include "ui/qt/modal.h"

namespace talvik::ui {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPerLevel = 10;

void SortIgnoringCase(QStringList& names) {
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return CompareNamesIgnoringCase(a.toStdString(), b.toStdString()) < 0;
  });
}

// Indents each entry of the directory list by its level.
class LevelDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.translate(kIndentPerLevel * index.data(kLevelRole).toInt(), 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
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
  QStringList names;
  const QFileInfoList entries =
      QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    if (EndsWithIgnoringCase(entry.fileName().toStdString(), ".dbf")) names << entry.fileName();
  }
  SortIgnoringCase(names);
  clear();
  addItems(names);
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
      const QString path = PathOf(*item);
      RunHandler([this, path] { SetDirectory(path); });
    }
  });
}

QString DirectoryListBox::PathOf(const QListWidgetItem& item) {
  return item.data(kPathRole).toString();
}

void DirectoryListBox::SetDirectory(const QString& path) {
  const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const std::string shown = path.toStdString();
  const QFileInfo info(target);
  if (!info.exists()) ThrowPathError(shown, PathFault::kNotFound);
  if (!info.isDir()) ThrowPathError(shown, PathFault::kNotADirectory);
  if (!info.isExecutable() || !QDir::setCurrent(target)) {
    ThrowPathError(shown, PathFault::kAccessDenied);
  }
  directory_ = target;
  Fill();
  if (OnDirectoryChanged) OnDirectoryChanged(directory_);
}

void DirectoryListBox::Fill() {
  clear();
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The levels of the current directory, the root first.
  QStringList levels;
  for (QDir dir(directory_);;) {
    levels.prepend(dir.absolutePath());
    if (dir.isRoot() || !dir.cdUp()) break;
  }
  int level = 0;
  QListWidgetItem* current = nullptr;
  for (const QString& level_dir : levels) {
    const QString name = QDir(level_dir).isRoot() ? level_dir : QFileInfo(level_dir).fileName();
    auto* item = new QListWidgetItem(open_icon, name, this);
    item->setData(kPathRole, level_dir);
    item->setData(kLevelRole, level++);
    current = item;
  }

  QStringList subdirectories =
      QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  SortIgnoringCase(subdirectories);
  for (const QString& name : subdirectories) {
    auto* item = new QListWidgetItem(closed_icon, name, this);
    item->setData(kPathRole, QDir(directory_).filePath(name));
    item->setData(kLevelRole, level);
  }
  setCurrentItem(current);
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("DriveComboBox1"));
  const QIcon drive_icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  for (const QFileInfo& root : QDir::drives()) {
    const QString path = root.absoluteFilePath();
    addItem(drive_icon, path.left(1).toLower(), path);
  }
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QString root = itemData(index).toString();
    RunHandler([this, root] {
      if (OnDrivePicked) OnDrivePicked(root);
    });
  });
}

QString DriveComboBox::Drive() const { return currentText(); }

QString DriveComboBox::Root() const { return currentData().toString(); }

bool DriveComboBox::SetDrive(QChar letter) {
  const QString wanted = QString(letter).toLower();
  for (int i = 0; i < count(); ++i) {
    if (itemText(i) == wanted) {
      setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

void DriveComboBox::FollowDirectory(const QString& path) {
  // The root that holds the path: the longest root that starts it.
  int best = -1;
  qsizetype best_length = -1;
  for (int i = 0; i < count(); ++i) {
    const QString root = itemData(i).toString();
    if (path.startsWith(root, Qt::CaseInsensitive) && root.size() > best_length) {
      best = i;
      best_length = root.size();
    }
  }
  if (best >= 0) setCurrentIndex(best);
}

}  // namespace talvik::ui
