#pragma once

// TfFileList, "Список DBF-файлов", in Win32: a list view of the base
// directory's tables, each with its mark as a three-state check image
// (unchecked: Unmarked, checked: Marked, grey: Grayed), in the file list's
// own order, and six speed buttons on the right: check and mark, mark all,
// unmark all, show the header, repair, pack. What the buttons and the list's
// clicks do, and the header button's captions, are the rules of
// ui/common/file_list_window.h; this window draws the list and the buttons
// and forwards their events. A click on a check image or the space bar
// toggles the entry's mark and selects it; each row's tip says what the
// last scan found of its table. Closing the window only hides it; the list
// and its marks stay. Placement in section "List".

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <array>
#include <optional>
#include <string>

#include "ui/common/file_list_window.h"
#include "ui/win32/form_placement.h"
#include "ui/win32/window.h"
#include "workflow/file_list.h"

namespace talvik {
class Workflow;
}

namespace talvik::ui::win32 {

class TfHeaderInfo;

class TfFileList : public ObjectWindow, private common::HeaderWindowPort, private FileListObserver {
 public:
  using Design = common::FileListWindowDesign;

  // Created hidden, showing what `list` holds now and following it.
  TfFileList(FileList& list, Workflow& workflow);
  ~TfFileList() override;
  // The header information window, created after this one; until it is
  // attached the header button and the list's clicks do nothing.
  void AttachHeaderInfo(TfHeaderInfo* header_info);
  // A scan or run has ended: the header window shows its table afresh
  // (common::FileListWindow::RefreshHeader).
  void RefreshHeader() { rules_.RefreshHeader(); }
  // The table of entry `index` was measured afresh
  // (common::FileListWindow::TableMeasured).
  void TableMeasured(int index) { rules_.TableMeasured(index); }
  common::PlacementRules& placement() { return placement_; }
  // Shows the window where it was placed, in front and active.
  void Show();

  // A click on `button` (a failure ends in the error box).
  void Press(common::FileListButton button);
  // The table list's handlers.
  void ListBoxClick();
  void ListBoxDblClick();

  // The list view of the tables.
  HWND TableList() const { return table_list_; }
  HWND Button(common::FileListButton button) const { return buttons_[static_cast<size_t>(button)]; }
  // The tip of a button: its caption and its key.
  std::string ButtonTip(common::FileListButton button) const;
  // The check image a mark shows as: 0 unchecked, 1 checked, 2 grey; the
  // state image index of the list view is one more.
  static int CheckImageOf(MarkState mark);
  // The tip shown over row `row` (what the last scan found, lines broken
  // with "\r\n"); empty when there is none.
  std::wstring ToolTipOf(int row) const;
  // The tooltip control over the table list: it shows the tip of the row
  // under the mouse, asking for its text (TTN_GETDISPINFO) as it shows it,
  // and starts over when the mouse moves on to another row.
  HWND RowTips() const { return row_tips_; }

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  LRESULT HandleListKeyOrClick(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // The command whose key `key` is, with the Ctrl and Shift keys as they
  // are now.
  static std::optional<common::FileListButton> ButtonOfKey(WPARAM key);
  void SetButtonTip(common::FileListButton button, const std::string& tip);
  LRESULT Notify(const NMHDR& header);
  void Layout();
  void ResolutionChanged() override;
  void FitColumn();
  void CheckBoxClick(int row);
  void SetRowMark(int row);
  // The row at `at`, in the table list's client coordinates; -1 for none.
  int RowAt(POINT at) const;

  // FileListObserver
  void ListCleared() override;
  void EntryInserted(int index) override;
  void EntryChanged(int index) override;
  void SelectionChanged(int index) override;

  // common::HeaderWindowPort
  bool HeaderVisible() const override;
  void HideHeader() override;
  void FillHeader(const std::string& path) override;
  void EmptyHeader(const std::string& caption) override;
  void ShowHeaderInFront() override;
  void SetHeaderButtonCaption(const std::string& caption) override;

  FileList& list_;
  common::FileListWindow rules_;
  HWND band_ = nullptr;
  HWND table_list_ = nullptr;
  HIMAGELIST check_images_ = nullptr;
  std::array<HWND, common::kFileListButtons> buttons_{};
  HWND button_tips_ = nullptr;  // the tooltip control of the buttons
  HWND row_tips_ = nullptr;     // the tooltip control of the rows
  int tip_row_ = -1;            // the row under the mouse
  std::wstring tip_text_;       // the row tip shown, while it is
  HwndFormPlacement placement_;
  TfHeaderInfo* header_info_ = nullptr;
  // Set while the view is brought in line with the list, so that its
  // notifications are not taken for the user's.
  bool syncing_ = false;
};

}  // namespace talvik::ui::win32
