#pragma once

// The file list window, without the window: its caption, its
// six buttons from top to bottom and what each does, and the three
// handlers that drive the header information window.
//
//   "Проверить и пометить"  the check-and-mark scan
//   "Пометить все файлы"    mark all
//   "Снять пометки"         unmark all
//   "Показать заголовок"    show or hide the header window
//   "Исправить файлы"       the repair run
//   "Упаковать файлы"       the pack run
//
// The workflow ignores a scan, run, mark all or unmark all started while a
// scan or run dispatches events; the header button and the list's clicks
// always work.
//
// The header button hides a visible header window; otherwise it fills the
// window for the selected entry and shows it in front (nothing when no
// entry is selected). A double click fills and shows it for the selected
// entry, visible or not. A selection change refills a visible window in
// place. A click on an entry's check box toggles its mark and selects the
// entry, as a check list does, so the header window follows it too. The
// button's caption says what the next click does: "Показать" while the
// window is hidden, "Спрятать" while it is visible; the captions the
// handlers set break the line with "\r" alone.

#include <array>
#include <functional>
#include <string>

#include "workflow/file_list.h"

namespace talvik {
class Workflow;
}  // namespace talvik

namespace talvik::ui::common {

struct FileListWindowDesign {
  static constexpr const char* kCaption = "Список DBF-файлов";
  static constexpr int kWidth = 246;
  static constexpr int kHeight = 299;
  static constexpr int kPanelWidth = 114;
  static constexpr int kButtonWidth = 99;
  static constexpr int kButtonHeight = 37;
  // What the header button says once it has been used.
  static constexpr const char* kShowHeaderAgainCaption = "Показать\rзаголовок";
  static constexpr const char* kHideHeaderCaption = "Спрятать\rзаголовок";
};

// The tip over an entry: what the last scan found of its table, one fact a
// line. A sound header gives the deleted records and the file length, and
// the expected length when the file's length disagrees, and the remark on
// field descriptors that disagree; a header that cannot be trusted gives the
// file length and why. Then what the scan found beyond the header, a line
// each: the structure against the base's data dictionary, damaged records
// (a deep check), a table close to the size limit. Empty until a scan
// measured the table. A table the last run left as it was (it keeps its
// mark) adds a last line saying why.
std::string EntryToolTip(const FileEntry& entry);
// The header window's caption when no entry is selected.
inline constexpr const char* kNoTableSelectedCaption = "Таблица не выбрана";
inline constexpr const char* kLeftReasonPrefix = "После обработки: ";

// The buttons from top to bottom.
enum class FileListButton { kScanAndMark, kMarkAll, kUnmarkAll, kHeader, kRepair, kPack };
inline constexpr int kFileListButtons = 6;

// The designed name of a button and its caption, line breaks "\r\n".
// The odd names (RxSpeedButton4, ...) stay: they are the buttons' object names.
struct FileListButtonDesign {
  FileListButton button;
  const char* name;
  const char* caption;
};
inline constexpr std::array<FileListButtonDesign, kFileListButtons> kFileListButtonDesigns = {{
    {FileListButton::kScanAndMark, "bScanFiles", "Проверить\r\nи пометить"},
    {FileListButton::kMarkAll, "RxSpeedButton4", "Пометить\r\nвсе файлы"},
    {FileListButton::kUnmarkAll, "RxSpeedButton3", "Снять\r\nпометки"},
    {FileListButton::kHeader, "bShowHeader", "Показать\r\nзаголовок"},
    {FileListButton::kRepair, "RxSpeedButton2", "Исправить\r\nфайлы"},
    {FileListButton::kPack, "RxSpeedButton5", "Упаковать\r\nфайлы"},
}};

// The keys of the six commands, the same under every toolkit. They work
// wherever the keyboard is in the file list window (the buttons never take
// it), act as a click on their button, and are shown in the button's tip.
// Enter and the space bar stay the list's.
struct KeyChord {
  char letter;       // 'A' .. 'Z', or 0 for a function key
  int function_key;  // 1 .. 12 for F1 .. F12, or 0 for a letter
  bool ctrl;
  bool shift;
};
inline constexpr std::array<KeyChord, kFileListButtons> kFileListShortcuts = {{
    {0, 5, false, false},   // F5: check and mark again, as a refresh
    {'A', 0, true, false},  // Ctrl+A: mark all, as "select all"
    {'A', 0, true, true},   // Ctrl+Shift+A: unmark all, as "deselect all"
    {0, 3, false, false},   // F3: the header, as "view"
    {'R', 0, true, false},  // Ctrl+R: repair
    {'U', 0, true, false},  // Ctrl+U: pack ("Упаковать")
}};

// The key as the tips write it: "F5", "Ctrl+A", "Ctrl+Shift+A".
std::string KeyChordText(const KeyChord& key);
// The key of `button`.
const KeyChord& ShortcutOf(FileListButton button);
// A button's tip: its caption on one line and its key, "Пометить все файлы
// (Ctrl+A)". `caption` breaks its lines with "\r\n" or "\r".
std::string ButtonToolTip(const std::string& caption, FileListButton button);

// The port to the header window and the header button.
class HeaderWindowPort {
 public:
  virtual ~HeaderWindowPort() = default;
  virtual bool HeaderVisible() const = 0;
  // Closes (hides) the header window.
  virtual void HideHeader() = 0;
  // ShowHeaderInfo(path); throws talvik::Error when the table cannot be
  // opened.
  virtual void FillHeader(const std::string& path) = 0;
  // Shows the header window in front; the keyboard stays with the list.
  virtual void ShowHeaderInFront() = 0;
  // ShowNoHeaderInfo(caption): no table, and `caption` says why.
  virtual void EmptyHeader(const std::string& caption) = 0;
  virtual void SetHeaderButtonCaption(const std::string& caption) = 0;
};

class FileListWindow : private FileListObserver {
 public:
  FileListWindow(FileList& list, Workflow& workflow);
  ~FileListWindow() override;
  FileListWindow(const FileListWindow&) = delete;
  FileListWindow& operator=(const FileListWindow&) = delete;

  // The header window, created after the file list window; until it is
  // attached the header button and the list's clicks do nothing. However
  // the header window goes, it runs `on_closed` (its hook, when it has one),
  // set here to OnHeaderWindowClosed; attaching another window, or none,
  // empties the hook again.
  void AttachHeaderWindow(HeaderWindowPort* header, std::function<void()>* on_closed = nullptr);

  // A click on `button`. Failures (a table that cannot be opened) leave as
  // talvik::Error, for the toolkit's error box.
  void OnButtonClicked(FileListButton button);
  void OnSelectionChanged();    // the selection changed by the user
  void OnEntryDoubleClicked();  // a double click in the list
  // A click on the check box of entry `index` (or the space bar on it): the
  // mark toggles and the entry becomes the selected one, with OnSelectionChanged
  // when it was not. Not while a run works (SelectionFrozen).
  void OnCheckBoxClicked(int index);
  // While a repair or pack run works, it goes by the marks it started with,
  // and the list stands still: neither the marks nor the selection follow
  // the user's clicks and keys (the header button still shows the selected
  // table, the one in hand included).
  bool SelectionFrozen() const;
  // The header window was closed (hidden), by the header button or by the
  // window system: the button offers to show it again.
  void OnHeaderWindowClosed();
  // A scan or run has ended: a visible header window shows the selected
  // entry's table afresh. With no entry selected (another base listed, the
  // list emptied) or a table that cannot be opened (removed, its base gone)
  // it is emptied, and its caption says why; no box comes up.
  void RefreshHeader();
  // A scan or run has measured the table of entry `index`: RefreshHeader
  // when it is the selected entry, so the window never shows figures older
  // than the list's.
  void TableMeasured(int index);

 private:
  // The list was emptied (a new check run): the table shown is no longer
  // one of the list's, so a visible header window says so at once.
  void ListCleared() override { RefreshHeader(); }

  void ToggleHeaderWindow();

  FileList& list_;
  Workflow& workflow_;
  HeaderWindowPort* header_ = nullptr;
  std::function<void()>* header_closed_ = nullptr;
};

}  // namespace talvik::ui::common
