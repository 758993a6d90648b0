/*
 * Mirrors the list for Qt's views: entries are read straight from the list on demand, while rows_
 * records how many of them the views have been told about. List changes come in through the
 * observer methods, which turn them into Qt's reset, insert and change signals. User toggles go
 * the other way, through setData.
 */
#include "ui/qt/file_list_model.h"

#include "ui/common/file_list_window.h"

namespace talvik::ui::qt {

FileListModel::FileListModel(FileList& list) : list_(list), rows_(list.Count()) {
  list_.AddObserver(this);
}

FileListModel::~FileListModel() { list_.RemoveObserver(this); }

Qt::CheckState FileListModel::CheckStateOf(MarkState mark) {
  switch (mark) {
    case MarkState::kMarked:
      return Qt::Checked;
    case MarkState::kGrayed:
      return Qt::PartiallyChecked;
    case MarkState::kUnmarked:
      break;
  }
  return Qt::Unchecked;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // Between a change in the list and its notice, rows_ and Count() can differ, so both bound the
  // row. With the list just emptied and rows_ still 5, row 3 gives an empty value instead of a
  // read past the end.
  if (!index.isValid() || index.row() >= rows_ || index.row() >= list_.Count()) return {};
  const FileEntry& entry = list_.Entry(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(entry.Name);
    case Qt::CheckStateRole:
      return CheckStateOf(entry.Mark);
    case Qt::ToolTipRole: {
      const std::string tip = common::EntryToolTip(entry);
      if (tip.empty()) return {};
      return QString::fromStdString(tip);
    }
    default:
      return {};
  }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& /*value*/, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= list_.Count()) return false;
  if (on_toggle) {
    on_toggle(index.row());
  } else {
    list_.ToggleMark(index.row());
  }
  return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void FileListModel::ListCleared() {
  beginResetModel();
  rows_ = 0;
  endResetModel();
}

void FileListModel::EntryInserted(int index) {
  // Qt expects rowCount() to give the old number until beginInsertRows has returned, so rows_
  // grows only between the two calls.
  beginInsertRows({}, index, index);
  ++rows_;
  endInsertRows();
}

void FileListModel::EntryChanged(int index) {
  const QModelIndex at = this->index(index);
  emit dataChanged(at, at, {Qt::CheckStateRole, Qt::ToolTipRole});
}

}  // namespace talvik::ui::qt
