#include "ui/win32/directory_chooser.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <map>

#include "engine/error.h"
#include "text/wide_text.h"
#include "ui/common/directory_list.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

// The system image list's small icon of a folder, open or closed.
int FolderIcon(bool open) {
  SHFILEINFOW info{};
  UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES;
  if (open) flags |= SHGFI_OPENICON;
  SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags);
  return info.iIcon;
}

// The system image list of small icons (not ours to destroy).
HIMAGELIST SmallSystemImages() {
  SHFILEINFOW info{};
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

// The label of a fixed disk, asked once per process; removable and
// network drives are not asked, so that a drive without its medium keeps
// the list quick.
std::wstring VolumeLabel(const std::wstring& root) {
  static std::map<std::wstring, std::wstring> labels;
  const auto known = labels.find(root);
  if (known != labels.end()) return known->second;
  std::wstring& label = labels[root];
  const UINT type = GetDriveTypeW(root.c_str());
  if (type != DRIVE_FIXED && type != DRIVE_RAMDISK) return label;
  wchar_t text[MAX_PATH + 1] = {};
  DWORD old_mode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_mode);
  if (GetVolumeInformationW(root.c_str(), text, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                            0)) {
    label = text;
  }
  SetThreadErrorMode(old_mode, nullptr);
  return label;
}

std::wstring CurrentDirectory() {
  std::wstring directory(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
    if (length < directory.size()) {
      directory.resize(length);
      return directory;
    }
    directory.resize(length);
  }
}

// A failed look at `shown`'s directory: the system's code as the chooser
// words it.
[[noreturn]] void ThrowChooserError(const std::string& shown, DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      ThrowPathError(shown, PathFault::kNotFound);
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
      ThrowPathError(shown, PathFault::kNotADirectory);
    case ERROR_ACCESS_DENIED:
      ThrowPathError(shown, PathFault::kAccessDenied);
    default:
      ThrowIoError(shown, static_cast<int>(code));
  }
}

}  // namespace

FileListBox::FileListBox(HWND parent, int id)
    : list_(AddControl(parent, L"LISTBOX", "",
                       LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, {}, id,
                       WS_EX_CLIENTEDGE)) {}

void FileListBox::Place(const common::Rect& place) const {
  Resolution::Of(list_).MoveTo(list_, place);
}

void FileListBox::ShowDirectory(const std::string& directory) {
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : common::TableNamesIn(directory)) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(name).c_str()));
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

std::vector<std::string> FileListBox::Names() const {
  std::vector<std::string> names;
  const auto count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring name(
        static_cast<size_t>(SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
        L'\0');
    name.resize(static_cast<size_t>(SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(i),
                                                 reinterpret_cast<LPARAM>(name.data()))));
    names.push_back(WideToUtf8(name));
  }
  return names;
}

DirectoryListBox::DirectoryListBox(HWND parent, int id)
    : list_(AddControl(parent, WC_LISTVIEWW, "",
                       LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                           LVS_SHAREIMAGELISTS | WS_TABSTOP,
                       {}, id, WS_EX_CLIENTEDGE)) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
  ListView_SetImageList(list_, SmallSystemImages(), LVSIL_SMALL);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  ListView_InsertColumn(list_, 0, &column);
}

void DirectoryListBox::Place(const common::Rect& place) const {
  const Resolution resolution = Resolution::Of(list_);
  resolution.MoveTo(list_, place);
  // The one column as wide as the list inside its scroll bar and edges.
  ListView_SetColumnWidth(list_, 0,
                          resolution.Scaled(place.width) - GetSystemMetrics(SM_CXVSCROLL) - 4);
}

// No "insert a disk" box from the system while a drive is looked at: a
// drive that is not ready fails with its code.
class NoCriticalErrorBoxes {
 public:
  NoCriticalErrorBoxes() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_mode_); }
  ~NoCriticalErrorBoxes() { SetThreadErrorMode(old_mode_, nullptr); }
  NoCriticalErrorBoxes(const NoCriticalErrorBoxes&) = delete;
  NoCriticalErrorBoxes& operator=(const NoCriticalErrorBoxes&) = delete;

 private:
  DWORD old_mode_ = 0;
};

void DirectoryListBox::SetDirectory(const std::string& path) {
  if (path.empty()) ThrowPathError(path, PathFault::kNotFound);
  const NoCriticalErrorBoxes quiet;
  const std::wstring wide = Utf8ToWide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) ThrowChooserError(path, GetLastError());
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowChooserError(path, GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ThrowPathError(path, PathFault::kNotADirectory);
  if (!SetCurrentDirectoryW(full.c_str())) ThrowChooserError(path, GetLastError());
  const std::wstring current = CurrentDirectory();
  if (current.size() >= 2 && current[1] == L':') {
    const wchar_t drive[] = {L'=', static_cast<wchar_t>(towupper(current[0])), L':', L'\0'};
    SetEnvironmentVariableW(drive, current.c_str());
  }
  directory_ = WideToUtf8(current);
  // Drive letters in upper case, as the drive selector's roots.
  if (directory_.size() >= 2 && directory_[1] == ':' && directory_[0] >= 'a' &&
      directory_[0] <= 'z') {
    directory_[0] = static_cast<char>(directory_[0] - 'a' + 'A');
  }
  // The system keeps no trailing backslash but on a root.
  if (directory_.size() > common::RootLength(directory_) && directory_.ends_with('\\')) {
    directory_.pop_back();
  }
  Fill();
  if (on_directory_changed) on_directory_changed(directory_);
}

std::string DirectoryListBox::DriveDirectory(const std::string& root) {
  if (root.size() != 3 || root[1] != ':' || root[2] != '\\') return root;
  const wchar_t drive[] = {static_cast<wchar_t>(root[0]), L':', L'\0'};
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(drive, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return root;
  std::string directory = WideToUtf8(std::wstring(full, length));
  // The drive letter as the selector's roots have it.
  directory[0] = root[0];
  return directory;
}

void DirectoryListBox::Fill() {
  entries_.clear();
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list_);
  const int open_icon = FolderIcon(true);
  const int closed_icon = FolderIcon(false);
  const auto add = [this](const std::string& text, const std::string& path, int icon, int level) {
    const std::wstring wide = Utf8ToWide(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT;
    item.iItem = static_cast<int>(entries_.size());
    item.pszText = const_cast<wchar_t*>(wide.c_str());
    item.iImage = icon;
    item.iIndent = level;
    ListView_InsertItem(list_, &item);
    entries_.push_back(path);
  };

  const std::vector<common::DirectoryRow> rows = common::DirectoryRows(directory_);
  for (const common::DirectoryRow& row : rows) {
    add(row.text, row.path, row.open ? open_icon : closed_icon, row.level);
  }
  const int current = common::CurrentDirectoryRow(rows);
  // Wide enough for the longest entry with its indent and icon (a long
  // name can be scrolled to), and at least as wide as the list, so that a
  // selection spans it.
  const int icon = GetSystemMetrics(SM_CXSMICON);
  RECT client{};
  GetClientRect(list_, &client);
  int width = client.right;
  for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
    wchar_t text[MAX_PATH] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_INDENT;
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    ListView_GetItem(list_, &item);
    width = std::max(width, ListView_GetStringWidth(list_, text) + (item.iIndent + 1) * icon + 16);
  }
  ListView_SetColumnWidth(list_, 0, width);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  SetCurrentRow(current);
  ListView_EnsureVisible(list_, current, FALSE);
  InvalidateRect(list_, nullptr, TRUE);
}

int DirectoryListBox::CurrentRow() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

void DirectoryListBox::SetCurrentRow(int row) {
  const UINT state = LVIS_SELECTED | LVIS_FOCUSED;
  ListView_SetItemState(list_, -1, 0, state);
  if (row >= 0) ListView_SetItemState(list_, row, state, state);
}

void DirectoryListBox::ActivateCurrent() {
  const int row = CurrentRow();
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return;
  // A copy: SetDirectory fills the entries anew.
  const std::string path = entries_[static_cast<size_t>(row)];
  SetDirectory(path);
}

namespace {

// A drop-down list's design height: room for every drive a machine may
// have, at least kDropDownHeight.
constexpr int kDropDownHeight = 240;
constexpr int kDriveEntryHeight = 20;

int DropDownHeight(DWORD drives) {
  int count = 0;
  for (int i = 0; i < 26; ++i) count += (drives & (1u << i)) != 0 ? 1 : 0;
  return std::max(kDropDownHeight, count * kDriveEntryHeight + 8);
}

}  // namespace

DriveComboBox::DriveComboBox(HWND parent, int id)
    // A drop-down combo box's open list is as high as the box was made: the
    // inner combo box of a ComboBoxEx keeps that height however the box is
    // moved later, so it is made that high now (one made 0 high opens a
    // list of one pixel).
    : combo_(AddControl(parent, WC_COMBOBOXEXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                        {0, 0, Resolution::Of(parent).Scaled(100),
                         Resolution::Of(parent).Scaled(DropDownHeight(GetLogicalDrives()))},
                        id)) {
  SendMessageW(combo_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(SmallSystemImages()));
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if ((drives & (1u << i)) == 0) continue;
    const auto letter = static_cast<wchar_t>(L'A' + i);
    const std::wstring root = std::wstring(1, letter) + L":\\";
    std::wstring text = std::wstring(1, static_cast<wchar_t>(L'a' + i)) + L":";
    const std::wstring label = VolumeLabel(root);
    if (!label.empty()) text += L" [" + label + L"]";
    SHFILEINFOW info{};
    SHGetFileInfoW(root.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = static_cast<INT_PTR>(roots_.size());
    item.pszText = text.data();
    item.iImage = info.iIcon;
    item.iSelectedImage = info.iIcon;
    SendMessageW(combo_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    roots_.push_back(WideToUtf8(root));
  }
}

void DriveComboBox::Place(const common::Rect& place) const {
  // A combo box's height is that of its open list; the closed box is as
  // high as its font.
  Resolution::Of(combo_).MoveTo(
      combo_, {place.left, place.top, place.width, DropDownHeight(GetLogicalDrives())});
}

std::string DriveComboBox::Drive() const {
  const std::string root = Root();
  if (root.empty()) return "";
  return std::string(1, static_cast<char>(root[0] - 'A' + 'a'));
}

std::string DriveComboBox::Root() const {
  const auto index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= roots_.size()) return "";
  return roots_[static_cast<size_t>(index)];
}

bool DriveComboBox::SetDrive(const std::string& letter) {
  if (letter.size() != 1) return false;
  const char upper =
      letter[0] >= 'a' && letter[0] <= 'z' ? static_cast<char>(letter[0] - 'a' + 'A') : letter[0];
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i][0] == upper) {
      SendMessageW(combo_, CB_SETCURSEL, i, 0);
      return true;
    }
  }
  return false;
}

void DriveComboBox::FollowDirectory(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') SetDrive(path.substr(0, 1));
}

std::vector<std::string> DriveComboBox::Texts() const {
  std::vector<std::string> texts;
  for (size_t i = 0; i < roots_.size(); ++i) {
    wchar_t text[MAX_PATH + 8] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = static_cast<INT_PTR>(i);
    item.pszText = text;
    item.cchTextMax = MAX_PATH + 8;
    SendMessageW(combo_, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    texts.push_back(WideToUtf8(text));
  }
  return texts;
}

void DriveComboBox::SelectionChanged() {
  const std::string root = Root();
  if (!root.empty() && on_drive_picked) on_drive_picked(root);
}

}  // namespace talvik::ui::win32
