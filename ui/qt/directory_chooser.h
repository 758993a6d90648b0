#pragma once

// The main window's directory chooser: a drive selector, a directory list
// and a file list that behave as one. The directory list shows the levels
// of its current directory and the subdirectories below it; a double click
// or Enter on an entry makes that entry the current directory, which is
// always the process's current directory too. The drive selector follows
// it; the file list shows its *.dbf entries, whatever their case.
//
// On this platform the "drives" are the file-system roots the system
// reports: one, "/", whose letter is its first character.

#include <QComboBox>
#include <QListWidget>
#include <functional>

namespace talvik::ui {

class FileListBox : public QListWidget {
 public:
  explicit FileListBox(QWidget* parent);
  // Shows the files of `directory` whose names end in ".dbf" in any case,
  // sorted without regard to case.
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
  std::function<void(const QString& directory)> OnDirectoryChanged;

 private:
  void Fill();

  QString directory_;
};

class DriveComboBox : public QComboBox {
 public:
  explicit DriveComboBox(QWidget* parent);

  // The letter of the drive shown, in lower case ("/" here).
  QString Drive() const;
  // The root of the drive shown.
  QString Root() const;
  // Shows the drive whose letter is `letter` (any case); false when there
  // is none.
  bool SetDrive(QChar letter);
  // Shows the drive that holds `path`.
  void FollowDirectory(const QString& path);

  // The user picked another drive; gets its root.
  std::function<void(const QString& root)> OnDrivePicked;
};

}  // namespace talvik::ui
