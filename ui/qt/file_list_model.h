#pragma once

// The file list as a Qt item model: one row per entry of talvik::FileList,
// in the list's own order, with the mark as a three-state check box
// (Unmarked = unchecked, Marked = checked, Grayed = partly checked) and, as
// its tip, what the last scan found (common::EntryToolTip). The
// user's toggles (a click on the check box, the space bar) go to on_toggle or
// the list, which decides the new mark; the model only mirrors the list.

#include <QAbstractListModel>
#include <functional>

#include "workflow/file_list.h"

namespace talvik::ui::qt {

class FileListModel : public QAbstractListModel, private FileListObserver {
 public:
  explicit FileListModel(FileList& list);
  ~FileListModel() override;
  FileListModel(const FileListModel&) = delete;
  FileListModel& operator=(const FileListModel&) = delete;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  static Qt::CheckState CheckStateOf(MarkState mark);

  // Takes the user's toggles of row `row` in place of the list's
  // ToggleMark; empty: the list's ToggleMark.
  std::function<void(int row)> on_toggle;

 private:
  void ListCleared() override;
  void EntryInserted(int index) override;
  void EntryChanged(int index) override;

  FileList& list_;
  // The rows the views know of; the list tells of a change after it made it.
  int rows_ = 0;
};

}  // namespace talvik::ui::qt
