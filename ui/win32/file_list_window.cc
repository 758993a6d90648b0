/*
 * Shows a FileList as a window with a one-column list view, check images for the marks, tips and a
 * row of buttons. Clicks and keys go from the window procedure or the list's subclass to `rules_`,
 * run through RunHandler; changes of the FileList come back through the observer methods, which
 * update the view. `syncing_` is set while one side copies a change to the other, so that the echo
 * is not taken for a new choice of the user. Header window calls pass through to `header_info_`,
 * which must be attached first.
 */
#include "ui/win32/file_list_window.h"

#include <commctrl.h>

#include "text/wide_text.h"
#include "ui/common/window_layout.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/modal.h"
#include "ui/win32/speed_button.h"

namespace talvik::ui::win32 {
namespace {

using common::FileListButton;

// The list's subclass id, the row tip's tool id and the control ids must stay the same wherever
// they are used, since the system finds the subclass, the tool and the clicked button by them.
constexpr const wchar_t* kClassName = L"TfFileList";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr int kListId = 100;
constexpr int kFirstButtonId = 200;
constexpr int kCheckImages = 3;
constexpr UINT_PTR kListSubclass = 1;
constexpr UINT_PTR kRowTipTool = 1;
// How wide a row's tip grows before it breaks a line of its own.
constexpr int kRowTipWidth = 400;

// The buttons' pictures, in the order of FileListButton.
std::array<Picture, common::kFileListButtons> ButtonPictures() {
  return {DrawnPicture(Drawing::kMagnifier),
          FrameGlyph(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED),
          FrameGlyph(DFC_BUTTON, DFCS_BUTTONCHECK),
          DrawnPicture(Drawing::kDocument),
          DrawnPicture(Drawing::kRepaired),
          DrawnPicture(Drawing::kRecords)};
}

// The three check images, drawn by the system as check boxes are.
HIMAGELIST MakeCheckImages() {
  // The image list has no mask, so each picture carries its own background: the window colour,
  // filled in before the box is drawn.
  HIMAGELIST images = ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR24, kCheckImages, 0);
  if (images == nullptr) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The order is that of CheckImageOf: 0 unmarked, 1 marked, 2 grayed. Changing one means changing
  // the other.
  const UINT states[kCheckImages] = {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED,
                                     DFCS_BUTTON3STATE | DFCS_CHECKED};
  for (UINT state : states) {
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kPictureSize, kPictureSize);
    if (bitmap == nullptr) continue;
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kPictureSize, kPictureSize};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    RECT box{1, 1, kPictureSize - 2, kPictureSize - 2};
    DrawFrameControl(dc, &box, DFC_BUTTON, state | DFCS_FLAT);
    // A bitmap still selected into a DC cannot be added to an image list, so it is taken out
    // first. ImageList_Add copies the picture, which is why the bitmap can be deleted right after.
    SelectObject(dc, old);
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return images;
}

// The designed size at `resolution`, the frame as the system draws it for
// `window` (none yet: the main screen's).
SIZE DesignedOuterSize(Resolution resolution, HWND window) {
  using Design = common::FileListWindowDesign;
  return resolution.OuterSizeFor({Design::kWidth, Design::kHeight}, kStyle, 0, window);
}

// The search starts before the first row (-1) and gives -1 when no row is selected.
int SelectedRow(HWND list) {
  return static_cast<int>(
      SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Changes only the bits in `mask`; a `row` of -1 applies the change to every row, as
// SelectionChanged uses it to clear the selection.
void SetItemState(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

// The zero-based place in the check image list. Callers add 1, because the list view reads state
// image 0 as no image: kGrayed gives 2 here and state image 3 in the row.
int TfFileList::CheckImageOf(MarkState mark) {
  switch (mark) {
    case MarkState::kMarked:
      return 1;
    case MarkState::kGrayed:
      return 2;
    case MarkState::kUnmarked:
      break;
  }
  return 0;
}

// The placement starts without a window, since none exists until Create returns, and gets it right
// after. Controls are made with empty bounds and placed together by Layout at the end. The
// FileList is observed only once the view can show its changes.
TfFileList::TfFileList(FileList& list, Workflow& workflow)
    : list_(list),
      rules_(list, workflow),
      placement_(nullptr, common::kFileListSection, HwndFormPlacement::Sizing::kSizeable) {
  const SIZE outer = DesignedOuterSize(Resolution::OfScreen(), nullptr);
  Create({.name = kClassName, .background = ButtonFaceBrush()}, 0, Design::kCaption, kStyle,
         {CW_USEDEFAULT, CW_USEDEFAULT}, {outer.cx, outer.cy});
  placement_.set_window(hwnd());
  const common::FileListPlaces places = common::FileListLayout({Design::kWidth, Design::kHeight});
  band_ = CaptionBand::Create(hwnd(), places.band.width);

  // With LVS_SHAREIMAGELISTS the list view leaves the check images alone when it is destroyed; the
  // destructor frees them.
  table_list_ = AddControl(hwnd(), WC_LISTVIEWW, "",
                           LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                               LVS_SHAREIMAGELISTS | WS_TABSTOP,
                           {}, kListId, WS_EX_CLIENTEDGE);
  SendMessageW(table_list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
               LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  SendMessageW(table_list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  check_images_ = MakeCheckImages();
  SendMessageW(table_list_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(check_images_));
  // The subclass carries `this` as its data, so it has to be removed before the object goes.
  SetWindowSubclass(table_list_, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
  // The rows' tips: one tool over the list's inside, tracked by the tooltip
  // itself, not the list view's info tips, which Wine never shows.
  row_tips_ = MakeToolTips(hwnd());
  TTTOOLINFOW row_tool{};
  row_tool.cbSize = sizeof row_tool;
  // Without TTF_IDISHWND the tool is an area of the list, not a whole window; Layout sets its
  // rectangle.
  row_tool.uFlags = TTF_SUBCLASS;
  row_tool.hwnd = table_list_;
  row_tool.uId = kRowTipTool;
  // No fixed text: the tooltip asks for it with TTN_GETDISPINFOW each time, sent to the tool's
  // window, the list, where HandleListKeyOrClick answers.
  row_tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(row_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&row_tool));
  SendMessageW(row_tips_, TTM_SETMAXTIPWIDTH, 0, resolution().Scaled(kRowTipWidth));

  const std::array<Picture, common::kFileListButtons> pictures = ButtonPictures();
  // Button i gets the id kFirstButtonId + i, which OnMessage turns back into an index: 203 is
  // entry 3 of kFileListButtonDesigns.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = SpeedButton::Create(hwnd(), common::kFileListButtonDesigns[i].caption,
                                      pictures[i], kFirstButtonId + static_cast<int>(i));
  }
  // Each button's tip: its caption and its key.
  button_tips_ = MakeToolTips(hwnd());
  // In index order, because SetButtonTip tells a new tool from a known one by the number of tools
  // so far.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const auto button = static_cast<FileListButton>(i);
    SetButtonTip(button, common::ButtonToolTip(common::kFileListButtonDesigns[i].caption, button));
  }
  // Everything placed for the window's size and resolution.
  Layout();

  // Entries already in the list take the same path as later ones. Observing begins after them, and
  // the current selection is shown last, when its row exists.
  for (int row = 0; row < list_.Count(); ++row) EntryInserted(row);
  list_.AddObserver(this);
  SelectionChanged(list_.SelectedIndex());
}

// Takes things down in the reverse order of their use: no more changes from the list, no header
// window for the rules, no subclass calling into this object, then the window, and last the
// images.
TfFileList::~TfFileList() {
  list_.RemoveObserver(this);
  rules_.AttachHeaderWindow(nullptr);
  if (hwnd() != nullptr) RemoveWindowSubclass(table_list_, ListProc, kListSubclass);
  // Before the check images the list view shows.
  Destroy();
  if (check_images_ != nullptr) ImageList_Destroy(check_images_);
}

// Places are reckoned in the units of the design and turned into pixels by MoveTo, so the same
// code serves a new size and a new resolution.
void TfFileList::Layout() {
  const Resolution at = resolution();
  const common::FileListPlaces places = common::FileListLayout(at.ClientSizeOf(hwnd()));
  at.MoveTo(band_, places.band);
  at.MoveTo(table_list_, places.list);
  FitColumn();
  // A WM_SIZE can come while the constructor is still between making the list and making the tips.
  if (row_tips_ != nullptr) {
    // The tooltip finds the tool by window and id together; only its rectangle, in the list's
    // client pixels, is replaced.
    TTTOOLINFOW row_tool{};
    row_tool.cbSize = sizeof row_tool;
    row_tool.hwnd = table_list_;
    row_tool.uId = kRowTipTool;
    GetClientRect(table_list_, &row_tool.rect);
    SendMessageW(row_tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&row_tool));
  }
  for (size_t i = 0; i < buttons_.size(); ++i) at.MoveTo(buttons_[i], places.buttons[i]);
}

void TfFileList::ResolutionChanged() { Layout(); }

// The one column as wide as the list's inside, scroll bar or not.
void TfFileList::FitColumn() {
  RECT inside{};
  // The client area leaves out a visible scroll bar, so the width changes when rows come or go;
  // that is why inserting and clearing call this again.
  GetClientRect(table_list_, &inside);
  SendMessageW(table_list_, LVM_SETCOLUMNWIDTH, 0, inside.right);
}

void TfFileList::Show() {
  // Restored only when hidden: a window already on the screen stays where the user has moved it.
  if (!IsWindowVisible(hwnd())) RunHandler([this] { placement_.Restore(); });
  ShowPlaced(hwnd());
  SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd());
  SetActiveWindow(hwnd());
}

// The rules get this window as their header port only together with a header window, so the header
// methods below use `header_info_` without a check. Null detaches both.
void TfFileList::AttachHeaderInfo(TfHeaderInfo* header_info) {
  header_info_ = header_info;
  if (header_info == nullptr) return rules_.AttachHeaderWindow(nullptr);
  rules_.AttachHeaderWindow(this, &header_info->on_closed);
}

// The one way in for a command, from a click on its button as well as from its key.
void TfFileList::Press(FileListButton button) {
  RunHandler([this, button] { rules_.OnButtonClicked(button); });
}

void TfFileList::ListBoxClick() {
  RunHandler([this] { rules_.OnSelectionChanged(); });
}

void TfFileList::ListBoxDblClick() {
  RunHandler([this] { rules_.OnEntryDoubleClicked(); });
}

// Reached from the mouse on a check image and from the space bar; `row` is an existing row in both
// cases.
void TfFileList::CheckBoxClick(int row) {
  RunHandler([this, row] { rules_.OnCheckBoxClicked(row); });
}

// `at` is in the list's client pixels; the result is -1 where there is no row.
int TfFileList::RowAt(POINT at) const {
  LVHITTESTINFO hit{};
  hit.pt = at;
  return static_cast<int>(
      SendMessageW(table_list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

std::wstring TfFileList::ToolTipOf(int row) const {
  // Covers the -1 of RowAt too; the empty text then shows no tip.
  if (row < 0 || row >= list_.Count()) return {};
  return LinesOf(Utf8ToWide(common::EntryToolTip(list_.Entry(row))));
}

// The mask holds only the state image bits, so the row's selection and focus stay as they are. A
// marked entry: CheckImageOf gives 1, the row gets state image 2.
void TfFileList::SetRowMark(int row) {
  SetItemState(table_list_, row, INDEXTOSTATEIMAGEMASK(CheckImageOf(list_.GetMarkState(row)) + 1),
               LVIS_STATEIMAGEMASK);
}

void TfFileList::ListCleared() {
  // Removing rows can change the view's selection; with the flag set Notify does not pass that on
  // as the user's choice.
  syncing_ = true;
  SendMessageW(table_list_, LVM_DELETEALLITEMS, 0, 0);
  syncing_ = false;
  FitColumn();
}

void TfFileList::EntryInserted(int index) {
  const std::wstring name = Utf8ToWide(list_.Name(index));
  LVITEMW item{};
  // Text and state image go in with one message, so the row never stands without its mark.
  item.mask = LVIF_TEXT | LVIF_STATE;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(name.c_str());
  item.state = INDEXTOSTATEIMAGEMASK(CheckImageOf(list_.GetMarkState(index)) + 1);
  item.stateMask = LVIS_STATEIMAGEMASK;
  syncing_ = true;
  SendMessageW(table_list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  syncing_ = false;
  // The new row may have brought up the scroll bar and narrowed the list's inside.
  FitColumn();
}

void TfFileList::EntryChanged(int index) {
  // A new state image is an item change too, and LVN_ITEMCHANGED comes back before the message
  // returns.
  syncing_ = true;
  SetRowMark(index);
  syncing_ = false;
}

// The list chose an entry (a check-box click): the view shows it.
void TfFileList::SelectionChanged(int index) {
  if (syncing_) return;  // the view chose it
  syncing_ = true;
  if (index >= 0) {
    SetItemState(table_list_, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FALSE asks for the whole row in view, not just a part of it.
    SendMessageW(table_list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  } else {
    // Row -1 stands for all rows; only the selection is cleared, the focused row is left.
    SetItemState(table_list_, -1, 0, LVIS_SELECTED);
  }
  syncing_ = false;
}

bool TfFileList::HeaderVisible() const { return header_info_->Visible(); }

void TfFileList::HideHeader() { header_info_->Close(); }

void TfFileList::FillHeader(const std::string& path) { header_info_->ShowHeaderInfo(path); }

void TfFileList::EmptyHeader(const std::string& caption) { header_info_->ShowNoTable(caption); }

// In front; the keyboard stays with the list.
void TfFileList::ShowHeaderInFront() { header_info_->ShowInFront(); }

// The tip repeats the caption, so both change together.
void TfFileList::SetHeaderButtonCaption(const std::string& caption) {
  SetText(Button(FileListButton::kHeader), caption);
  SetButtonTip(FileListButton::kHeader, common::ButtonToolTip(caption, FileListButton::kHeader));
}

// Serves for the first tip and for later changes. The tooltip knows the tool by the window and the
// button's handle, so the button must exist already.
void TfFileList::SetButtonTip(FileListButton button, const std::string& tip) {
  std::wstring text = Utf8ToWide(tip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(Button(button));
  tool.lpszText = text.data();
  // Tools are added in button order, so button i has one once the count is above i. For button 2
  // the count is 2 at first and the tool is added; later it is at least 3 and only the text is
  // updated.
  const bool known = SendMessageW(button_tips_, TTM_GETTOOLCOUNT, 0, 0) >
                     static_cast<LRESULT>(static_cast<size_t>(button));
  SendMessageW(button_tips_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
               reinterpret_cast<LPARAM>(&tool));
}

std::string TfFileList::ButtonTip(FileListButton button) const {
  wchar_t text[256] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // Window and id must match those given in SetButtonTip, or the tooltip finds no tool and the
  // text stays empty.
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(Button(button));
  tool.lpszText = text;
  SendMessageW(button_tips_, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return WideToUtf8(text);
}

// Turns a key with the present state of Ctrl and Shift into a button. Both must match exactly: a
// shortcut of Ctrl and a letter does not answer when Shift is held as well.
std::optional<FileListButton> TfFileList::ButtonOfKey(WPARAM key) {
  common::KeyChord chord{0, 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0};
  // The key codes of letters are their capitals, with or without Shift. Function keys count from
  // 1: VK_F5 gives 5.
  if (key >= 'A' && key <= 'Z') {
    chord.letter = static_cast<char>(key);
  } else if (key >= VK_F1 && key <= VK_F12) {
    chord.function_key = static_cast<int>(key - VK_F1) + 1;
  } else {
    return std::nullopt;
  }
  // A shortcut's position in the table is the value of its button.
  for (size_t i = 0; i < common::kFileListShortcuts.size(); ++i) {
    const common::KeyChord& shortcut = common::kFileListShortcuts[i];
    if (shortcut.letter == chord.letter && shortcut.function_key == chord.function_key &&
        shortcut.ctrl == chord.ctrl && shortcut.shift == chord.shift) {
      return static_cast<FileListButton>(i);
    }
  }
  return std::nullopt;
}

// The return value goes back to the list view as the answer to WM_NOTIFY; it matters for
// LVN_ITEMCHANGING, where TRUE refuses the change.
LRESULT TfFileList::Notify(const NMHDR& header) {
  if (header.hwndFrom != table_list_) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGING: {
      // While a run works the selection stands still, as the marks do: the
      // user's clicks and keys are refused (the list's own changes pass).
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // The exclusive or leaves the bits that differ, so gaining and losing the selection both
      // count, while a change of focus or check image alone does not.
      const bool selection = (change.uChanged & LVIF_STATE) != 0 &&
                             ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0;
      return !syncing_ && selection && rules_.SelectionFrozen() ? TRUE : FALSE;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Only a change of selection from the user goes on; changes made under `syncing_` come from
      // the list itself.
      if (syncing_ || (change.uChanged & LVIF_STATE) == 0 ||
          ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0) {
        return 0;
      }
      // The selected entry, not the focused one: the user's selection.
      const int row = SelectedRow(table_list_);
      if (row == list_.SelectedIndex()) return 0;  // the list chose it already
      // The flag covers only SetSelectedIndex, whose SelectionChanged would otherwise set the view
      // again. It is cleared before the rules run, so that a selection they make does reach the
      // view.
      RunHandler([this, row] {
        syncing_ = true;
        list_.SetSelectedIndex(row);
        syncing_ = false;
        rules_.OnSelectionChanged();
      });
      return 0;
    }
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      // A double click below the last row comes with item -1 and opens nothing.
      if (activate.iItem >= 0) ListBoxDblClick();
      return 0;
    }
    default:
      return 0;
  }
}

// Sees the list's messages before the list view does. What HandleListKeyOrClick marks as handled
// ends here; for the rest its result is dropped and the list view acts as usual.
LRESULT CALLBACK TfFileList::ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR /*id*/, DWORD_PTR self_data) {
  auto* self = reinterpret_cast<TfFileList*>(self_data);
  bool handled = false;
  const LRESULT result = self->HandleListKeyOrClick(message, wparam, lparam, handled);
  return handled ? result : DefSubclassProc(list, message, wparam, lparam);
}

// A click on a row's check image toggles its mark and selects it, as the
// space bar does for the selected row; the list view itself knows nothing of
// marks.
LRESULT TfFileList::HandleListKeyOrClick(UINT message, WPARAM wparam, LPARAM lparam,
                                         bool& handled) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      LVHITTESTINFO hit{};
      // Mouse coordinates are signed 16-bit values: the cast through short makes 0xFFFF into -1,
      // not 65535.
      hit.pt = POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      const int row = static_cast<int>(
          SendMessageW(table_list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      if (row < 0) {
        // Below the last row: the list view would clear the selection, and
        // the header window would stop following it. It stays.
        handled = true;
        // The list view does not see this click, so the focus it would have taken is set by hand.
        SetFocus(table_list_);
        return 0;
      }
      // A right click, or a left click beside the check image, goes on to the list view, which
      // selects the row and reports double clicks.
      if (message == WM_RBUTTONDOWN || (hit.flags & LVHT_ONITEMSTATEICON) == 0) return 0;
      handled = true;
      SetFocus(table_list_);
      // WM_LBUTTONDBLCLK comes here too, so two quick clicks on the image toggle twice and do not
      // count as a double click on the entry.
      CheckBoxClick(row);
      return 0;
    }
    case WM_KEYDOWN:
      // The six commands' keys act as a click on their buttons.
      if (const std::optional<FileListButton> button = ButtonOfKey(wparam)) {
        handled = true;
        Press(*button);
        return 0;
      }
      if (wparam != VK_SPACE) return 0;
      handled = true;
      // Without a selected row the space bar does nothing, but is still kept from the list view.
      if (const int row = list_.SelectedIndex(); row >= 0) CheckBoxClick(row);
      return 0;
    case WM_MOUSEMOVE: {
      // On to another row: the tip goes, and the row's own comes after the
      // usual pause. The list view and the tooltip see the move as well.
      const int row =
          RowAt(POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      // Compared with the row of the last move, so that moving within one row does not restart the
      // tip. Switching the tooltip off hides it, and switching it on starts its wait anew.
      if (row != tip_row_) {
        tip_row_ = row;
        SendMessageW(row_tips_, TTM_ACTIVATE, FALSE, 0);
        SendMessageW(row_tips_, TTM_ACTIVATE, TRUE, 0);
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
      // Notifications from other senders, or of other kinds, pass on to the list view.
      if (header.hwndFrom != row_tips_ || header.code != TTN_GETDISPINFOW) return 0;
      // The text of the row under the mouse; none where there is no row.
      handled = true;
      // The request carries no mouse position, so it is taken from the cursor and converted to the
      // list's client pixels.
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(table_list_, &at);
      // Kept in a member because the tooltip reads the text through the pointer after this call
      // has returned.
      tip_text_ = ToolTipOf(RowAt(at));
      auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lparam);
      info.hinst = nullptr;
      info.lpszText = tip_text_.data();
      return 0;
    }
    // TranslateMessage makes a WM_CHAR of its own for a key, so handling WM_KEYDOWN is not enough.
    // Ctrl+A arrives as character 1; control characters typed without Ctrl, such as Enter's, still
    // go to the list view.
    case WM_CHAR:
      // The space bar toggles; it does not search the names; nor does the
      // control character of a Ctrl key.
      handled = wparam == L' ' || (wparam < L' ' && GetKeyState(VK_CONTROL) < 0);
      return 0;
    default:
      return 0;
  }
}

// Handles commands, notifications, sizing, focus and closing; the rest goes to DefaultHandling.
LRESULT TfFileList::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Nothing of its own until its list is made.
  if (table_list_ == nullptr) return DefaultHandling(message, wparam, lparam);
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // The range check comes before the subtraction that makes the id an index into the button
      // designs.
      if (HIWORD(wparam) == BN_CLICKED && id >= kFirstButtonId &&
          id < kFirstButtonId + common::kFileListButtons) {
        Press(common::kFileListButtonDesigns[static_cast<size_t>(id - kFirstButtonId)].button);
      }
      return 0;
    }
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      // The smallest size is the designed one with its frame, reckoned afresh at the window's
      // present resolution; the user can only make the window larger.
      const SIZE outer = DesignedOuterSize(resolution(), hwnd());
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = POINT{outer.cx, outer.cy};
      return 0;
    }
    case WM_SETFOCUS:
      // The keys are handled in the list's subclass, so the window hands the focus on to the list.
      SetFocus(table_list_);
      return 0;
    case WM_SETTEXT: {
      // The default handling stores the new title first; the caption band is told after that.
      const LRESULT result = DefaultHandling(message, wparam, lparam);
      CaptionBand::TitleChanged(band_);
      return result;
    }
    case WM_CLOSE:
      // Only hidden: the list and its marks stay.
      if (IsWindowVisible(hwnd())) RunHandler([this] { placement_.SaveOnClose(); });
      // WM_CLOSE is not passed on, since the default handling would destroy the window. The
      // placement is saved above only while the window is visible, so closing a hidden one saves
      // nothing.
      ShowWindow(hwnd(), SW_HIDE);
      return 0;
    default:
      return DefaultHandling(message, wparam, lparam);
  }
}

}  // namespace talvik::ui::win32
