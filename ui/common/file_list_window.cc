/*
 * Turns the user's clicks on the buttons and the list into workflow calls and updates of the
 * header window, and builds the texts of the tips. The constructor registers the object as an
 * observer of the list, while the header window arrives later through AttachHeaderWindow, so each
 * handler that uses header_ checks it for null first. FillHeader may throw: RefreshHeader turns a
 * talvik::Error into the caption of an emptied window, whereas the click handlers let it pass to
 * their caller.
 */
#include "ui/common/file_list_window.h"

#include "engine/error.h"
#include "text/utf8_text.h"
#include "workflow/file_list.h"
#include "workflow/header_problem_text.h"
#include "workflow/workflow.h"

namespace talvik::ui::common {

namespace {

// What the last scan found of the entry's table.
std::string ScanToolTip(const FileEntry& entry) {
  // Tested before Measured, so a failed check is reported alone, even when the entry still holds
  // measured figures.
  if (!entry.CheckError.empty()) return "Не проверена: " + entry.CheckError;
  if (!entry.Measured) return "";
  const TableCheck& measured = *entry.Measured;
  const std::string length = "Длина файла: " + std::to_string(measured.FileLength);
  if (!measured.Trusted()) {
    return length + "\nЗаголовок поврежден: " + HeaderProblemText(measured.Problem);
  }
  std::string tip = "Удаленных записей: " + std::to_string(entry.DeletedCount) + "\n" + length;
  // The end mark is remarked on only when the lengths agree: with 1000 bytes found and 1001
  // expected, the tip gives the expected length and says nothing of the mark.
  if (measured.FileLength != measured.ExpectedLength) {
    tip += "\nОжидаемая длина: " + std::to_string(measured.ExpectedLength);
  } else if (!measured.EndMarkPresent) {
    tip += std::string("\nЗамечание: ") + kNoEndMarkText;
  }
  if (measured.DescriptorsDisagree) tip += std::string("\nЗамечание: ") + kDescriptorRemark;
  return tip;
}

}  // namespace

std::string EntryToolTip(const FileEntry& entry) {
  std::string tip = ScanToolTip(entry);
  // Beyond the header: the data dictionary, the records, the size.
  for (const std::string& finding : entry.Findings) {
    // The break goes in only after existing text, so a tip that starts with a finding has no blank
    // first line.
    if (!tip.empty()) tip += '\n';
    tip += finding;
  }
  if (entry.LeftReason.empty()) return tip;
  if (!tip.empty()) tip += '\n';
  return tip + kLeftReasonPrefix + entry.LeftReason;
}

std::string KeyChordText(const KeyChord& key) {
  std::string text;
  if (key.ctrl) text += "Ctrl+";
  if (key.shift) text += "Shift+";
  // A function key takes precedence over the letter: {0, 5, false, false} gives "F5", and {'A', 0,
  // true, true} gives "Ctrl+Shift+A".
  if (key.function_key > 0) return text + "F" + std::to_string(key.function_key);
  return text + key.letter;
}

const KeyChord& ShortcutOf(FileListButton button) {
  // The enum value is the index, so kFileListShortcuts must keep the order of FileListButton:
  // kUnmarkAll is 2 and takes the third chord, Ctrl+Shift+A.
  return kFileListShortcuts[static_cast<size_t>(button)];
}

std::string ButtonToolTip(const std::string& caption, FileListButton button) {
  return WithLineBreaks(caption, " ") + " (" + KeyChordText(ShortcutOf(button)) + ")";
}

FileListWindow::FileListWindow(FileList& list, Workflow& workflow)
    : list_(list), workflow_(workflow) {
  list_.AddObserver(this);
}

// The list must outlive this object, since the destructor still calls it.
FileListWindow::~FileListWindow() { list_.RemoveObserver(this); }

void FileListWindow::OnButtonClicked(FileListButton button) {
  switch (button) {
    case FileListButton::kScanAndMark:
      workflow_.ScanAndMark();
      return;
    case FileListButton::kMarkAll:
      workflow_.MarkAll();
      return;
    case FileListButton::kUnmarkAll:
      workflow_.UnmarkAll();
      return;
    case FileListButton::kHeader:
      ToggleHeaderWindow();
      return;
    case FileListButton::kRepair:
      workflow_.RepairRun();
      return;
    case FileListButton::kPack:
      workflow_.PackRun();
      return;
  }
}

void FileListWindow::ToggleHeaderWindow() {
  if (header_ == nullptr) return;
  // Hiding comes before the selection check, so a visible window can be closed even with no entry
  // selected.
  if (header_->HeaderVisible()) {
    header_->HideHeader();
    header_->SetHeaderButtonCaption(FileListWindowDesign::kShowHeaderAgainCaption);
    return;
  }
  const int selected = list_.SelectedIndex();
  if (selected < 0) return;
  // Filled before the caption changes and the window shows: if this throws, the window stays
  // hidden and the button still offers to show it.
  header_->FillHeader(workflow_.FullPath(selected));
  header_->SetHeaderButtonCaption(FileListWindowDesign::kHideHeaderCaption);
  header_->ShowHeaderInFront();
}

void FileListWindow::OnSelectionChanged() {
  if (header_ == nullptr) return;
  const int selected = list_.SelectedIndex();
  if (!header_->HeaderVisible() || selected < 0) return;
  // Refreshed where it stands: not brought to the front.
  header_->FillHeader(workflow_.FullPath(selected));
}

bool FileListWindow::SelectionFrozen() const { return workflow_.Running(); }

void FileListWindow::OnCheckBoxClicked(int index) {
  // A run goes by the marks it started with: a click meanwhile would leave
  // a faulty table out without a word.
  if (SelectionFrozen()) return;
  list_.ToggleMark(index);
  if (list_.SelectedIndex() == index) return;
  list_.SetSelectedIndex(index);
  OnSelectionChanged();
}

void FileListWindow::OnEntryDoubleClicked() {
  if (header_ == nullptr) return;
  const int selected = list_.SelectedIndex();
  if (selected < 0) return;
  header_->FillHeader(workflow_.FullPath(selected));
  header_->SetHeaderButtonCaption(FileListWindowDesign::kHideHeaderCaption);
  header_->ShowHeaderInFront();
}

void FileListWindow::AttachHeaderWindow(HeaderWindowPort* header,
                                        std::function<void()>* on_closed) {
  // The old hook is emptied before the new one is set, so attaching the same hook again leaves it
  // filled. The pointer is kept and written through at the next attach, so the hook must live
  // until then.
  if (header_closed_ != nullptr) *header_closed_ = nullptr;
  header_ = header;
  header_closed_ = header != nullptr ? on_closed : nullptr;
  if (header_closed_ != nullptr) *header_closed_ = [this] { OnHeaderWindowClosed(); };
}

void FileListWindow::RefreshHeader() {
  if (header_ == nullptr || !header_->HeaderVisible()) return;
  const int selected = list_.SelectedIndex();
  if (selected < 0) {
    header_->EmptyHeader(kNoTableSelectedCaption);
    return;
  }
  try {
    header_->FillHeader(workflow_.FullPath(selected));
  } catch (const Error& error) {
    header_->EmptyHeader(error.what());
  }
}

void FileListWindow::TableMeasured(int index) {
  // Without the lower bound, an index of -1 would match the -1 of an empty selection.
  if (index >= 0 && index == list_.SelectedIndex()) RefreshHeader();
}

void FileListWindow::OnHeaderWindowClosed() {
  if (header_ != nullptr) {
    header_->SetHeaderButtonCaption(FileListWindowDesign::kShowHeaderAgainCaption);
  }
}

}  // namespace talvik::ui::common
