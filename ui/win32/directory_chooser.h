#pragma once

// The main window's directory chooser in Win32: a drive selector, a
// directory list and a file list that behave as one. The directory list
// shows the levels of its current directory and the subdirectories below
// it; a double click or Enter on an entry makes that entry the current
// directory, which is always the process's current directory too
// (SetCurrentDirectoryW). The drive selector lists the machine's drives
// with their system icons and follows the directory list; the file list
// shows the tables of the current directory. What the two lists show is
// ui/common/directory_list.h.
// Each is a child control of the main window, which forwards its
// notifications.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/common/geometry.h"

namespace talvik::ui::win32 {

// A read-only list box of the tables of a directory.
class FileListBox {
 public:
  // Placed by Place.
  FileListBox(HWND parent, int id);
  HWND hwnd() const { return list_; }
  // Moves the list to `place` of the shared layout, at its window's
  // resolution.
  void Place(const common::Rect& place) const;
  // Shows the tables of `directory` (common::TableNamesIn).
  void ShowDirectory(const std::string& directory);
  std::vector<std::string> Names() const;

 private:
  HWND list_;
};

// A list view of one column: the levels of the current directory (open
// folders, indented by level) and its subdirectories (closed folders).
class DirectoryListBox {
 public:
  // Placed by Place.
  DirectoryListBox(HWND parent, int id);
  HWND hwnd() const { return list_; }
  // Moves the list to `place` of the shared layout, at its window's
  // resolution; its column fills it.
  void Place(const common::Rect& place) const;

  // The current directory as the system reports it: no trailing backslash
  // except a root such as "C:\".
  const std::string& Directory() const { return directory_; }
  // Makes `path` the current directory of the list and of the process.
  // Throws talvik::Error ("PATH: File not found", "PATH: Invalid
  // filename", "PATH: File access denied", or the system's text for other
  // codes) and changes nothing when it cannot.
  // The drive remembers it as its own current directory (as the C runtime
  // does, in the "=X:" variable), for DriveDirectory.
  void SetDirectory(const std::string& path);
  // The directory last current on the drive with root `root` ("D:\"), as
  // the system resolves "D:"; the root itself for a root of no drive letter.
  static std::string DriveDirectory(const std::string& root);

  // The full path each entry stands for, top to bottom.
  const std::vector<std::string>& Entries() const { return entries_; }
  // The selected entry (-1: none); selecting does not move.
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // Goes to the selected entry (a double click, Enter).
  void ActivateCurrent();

  // Told after every change of the current directory.
  std::function<void(const std::string& directory)> on_directory_changed;

 private:
  void Fill();

  HWND list_;
  std::string directory_;
  std::vector<std::string> entries_;
};

// A ComboBoxEx of the machine's drives: "c: [label]" with the drive's icon.
class DriveComboBox {
 public:
  // Placed by Place.
  DriveComboBox(HWND parent, int id);
  HWND hwnd() const { return combo_; }
  // Moves the box to `place` of the shared layout, at its window's
  // resolution; its drop-down list below it.
  void Place(const common::Rect& place) const;

  // The letter of the drive shown, in lower case.
  std::string Drive() const;
  // The root of the drive shown ("C:\").
  std::string Root() const;
  // Shows the drive whose letter is `letter` (one character, any case);
  // false, with nothing changed, when there is none.
  bool SetDrive(const std::string& letter);
  // Shows the drive that holds `path`.
  void FollowDirectory(const std::string& path);
  // The texts of the entries, top to bottom.
  std::vector<std::string> Texts() const;

  // The selection changed by the user (CBN_SELCHANGE): the drive's root
  // goes to on_drive_picked.
  void SelectionChanged();
  std::function<void(const std::string& root)> on_drive_picked;

 private:
  HWND combo_;
  std::vector<std::string> roots_;  // per entry
};

}  // namespace talvik::ui::win32
