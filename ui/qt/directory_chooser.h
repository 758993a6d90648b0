#pragma once

// The main window's directory chooser: a drive selector, a directory list
// and a file list that behave as one. The directory list shows the levels
// of its current directory and the subdirectories below it; a double click
// or Enter on an entry makes that entry the current directory, which is
// always the process's current directory too. The drive selector follows
// it; the file list shows its tables. What the two lists show is
// ui/common/directory_list.h.
//
// On this platform the file system has one root; the "drives" are the
// places where 1C bases live (ui/common/drive_entries.h): the root, the
// home directory, the drives of the Wine prefix by letter and the mounted
// file systems.

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <vector>

#include "ui/common/drive_entries.h"

namespace talvik::ui::qt {

class FileListBox : public QListWidget {
 public:
  explicit FileListBox(QWidget* parent);
  // Shows the tables of `directory` (common::TableNamesIn).
  void ShowDirectory(const QString& directory);
  QStringList Names() const;
};

class DirectoryListBox : public QListWidget {
 public:
  explicit DirectoryListBox(QWidget* parent);

  // The current directory, cleaned: no trailing separator except the root.
  const QString& Directory() const { return directory_; }
  // Makes `path` the current directory of the list and of the process.
  // Throws talvik::Error ("PATH: File not found", "PATH: File access
  // denied", ...) and changes nothing when it cannot.
  void SetDirectory(const QString& path);

  // The full path an entry stands for.
  static QString PathOf(const QListWidgetItem& item);

  // Told after every change of the current directory.
  std::function<void(const QString& directory)> on_directory_changed;

 private:
  void Fill();

  QString directory_;
};

class DriveComboBox : public QComboBox {
 public:
  // With the entries of `roots`.
  DriveComboBox(QWidget* parent, const common::DriveRoots& roots);

  // Replaces the entries, showing the one that holds the directory shown
  // before where there is one.
  void SetEntries(std::vector<common::DriveEntry> entries);
  const std::vector<common::DriveEntry>& Entries() const { return entries_; }

  // The drive shown, as "Drive" stores it: the letter in lower case, or
  // the entry's root (common::DriveEntry::drive).
  QString Drive() const;
  // The root of the drive shown.
  QString Root() const;
  // Shows the drive `drive` names: a letter (any case) or an entry's root;
  // false when there is none.
  bool SetDrive(const QString& drive);
  // Shows the entry that holds `path` most closely (common::EntryHolding).
  void FollowDirectory(const QString& path);

  // The user picked another drive; gets its root.
  std::function<void(const QString& root)> on_drive_picked;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<common::DriveEntry> entries_;
};

}  // namespace talvik::ui::qt
