#include "ui/win32/main_window.h"

#include <commctrl.h>

#include "engine/working_state.h"
#include "text/wide_text.h"
#include "ui/common/window_layout.h"
#include "ui/win32/application_key.h"
#include "ui/win32/button_pictures.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"
#include "ui/win32/events.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"TCure";
// Fixed size, a system menu and a minimise box only.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

}  // namespace

TCure::TCure(Workflow& workflow, WorkingState& state)
    : rules_(workflow, state, ApplicationKey(), static_cast<common::DirectoryChooserPort&>(*this)),
      placement_(nullptr, common::kMainWindowSection, HwndFormPlacement::Sizing::kFixed) {
  RegisterCommonControls();
  const common::Size client = Places().client;
  const SIZE outer = Resolution::OfScreen().OuterSizeFor(client, kStyle);
  Create({.name = kWindowClass, .background = ButtonFaceBrush(), .program_icon = true}, 0, "",
         kStyle, {CW_USEDEFAULT, CW_USEDEFAULT}, {outer.cx, outer.cy});
  placement_.set_window(hwnd());
  band_ = CaptionBand::Create(hwnd(), client.width);

  // Created in tab order: the directory list first; placed by
  // PlaceControls.
  prompt_ = AddControl(hwnd(), L"STATIC", Design::kPrompt, SS_LEFT | SS_NOPREFIX, {}, kPromptId);
  SendMessageW(prompt_, WM_SETFONT, reinterpret_cast<WPARAM>(resolution().Font(8, true)), FALSE);
  directories_ = std::make_unique<DirectoryListBox>(hwnd(), kDirectoryListId);
  drive_ = std::make_unique<DriveComboBox>(hwnd(), kDriveId);
  dbf_files_ = std::make_unique<FileListBox>(hwnd(), kFileListId);
  deep_check_ = AddControl(hwnd(), L"BUTTON", Design::kDeepCheckCaption,
                           BS_AUTOCHECKBOX | WS_TABSTOP, {}, kDeepCheckId);
  AddToolTip(deep_check_, Design::kDeepCheckTip);
  check_ = AddControl(hwnd(), L"BUTTON", Design::kCheckCaption, BS_PUSHBUTTON | WS_TABSTOP, {},
                      kCheckId);
  finish_ = AddControl(hwnd(), L"BUTTON", Design::kFinishCaption, BS_PUSHBUTTON | WS_TABSTOP, {},
                       kFinishId);
  // The buttons' pictures, left of their captions.
  check_picture_ = DrawCheckPicture();
  finish_picture_ = DrawClosePicture();
  SendMessageW(check_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(check_picture_.get()));
  SendMessageW(finish_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(finish_picture_.get()));
  footer_ = AddControl(hwnd(), L"STATIC", Design::kFooter, SS_OWNERDRAW, {}, kFooterId);
  PlaceControls();

  directories_->on_directory_changed = [this](const std::string& directory) {
    drive_->FollowDirectory(directory);
    dbf_files_->ShowDirectory(directory);
  };
  drive_->on_drive_picked = [this](const std::string& root) { rules_.OnDrivePicked(root); };
  // The chooser starts on the process's current directory, or on "C:\"
  // when that cannot be listed. Nothing is said here: the splash is up, and
  // showing the window restores the stored directory anyway.
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  for (const std::string& start : {WideToUtf8(current), std::string("C:\\")}) {
    try {
      directories_->SetDirectory(start);
      break;
    } catch (const std::exception&) {
    }
  }

  placement_.on_restored = [this] { FormPlacement1RestorePlacement(); };
  placement_.on_saved = [this] { FormPlacement1SavePlacement(); };
  FormCreate();
}

common::MainWindowPlaces TCure::Places() {
  // Below a caption band of the window's title.
  return common::MainWindowLayout(CaptionBand::kHeight);
}

void TCure::PlaceControls() {
  const common::MainWindowPlaces places = Places();
  const Resolution at = resolution();
  CaptionBand::Place(band_, places.client.width);
  at.MoveTo(prompt_, places.prompt);
  directories_->Place(places.directories);
  drive_->Place(places.drive);
  dbf_files_->Place(places.files);
  at.MoveTo(deep_check_, places.deep_check);
  at.MoveTo(check_, places.check);
  at.MoveTo(finish_, places.finish);
  at.MoveTo(footer_, places.footer);
}

void TCure::ResolutionChanged() { PlaceControls(); }

void TCure::FormCreate() {
  SetText(hwnd(), common::MainWindow::Caption());
  CaptionBand::TitleChanged(band_);
}

void TCure::SetFirstShowSteps(FirstShowSteps steps) {
  first_show_ = std::move(steps);
  rules_.SetPauseMs(first_show_.pause_ms);
}

void TCure::FormPlacement1RestorePlacement() { rules_.RestoreDriveAndDirectory(); }

void TCure::FormPlacement1SavePlacement() { rules_.SaveDriveAndDirectory(); }

void TCure::Show() {
  if (IsWindowVisible(hwnd())) return;
  closed_ = false;
  rules_.OnShowing(placement_, *this, MessageBoxes());
  if (closed_) return;  // closed while the first showing dispatched events
  ShowPlaced(hwnd());
  SetForegroundWindow(hwnd());
  SetFocus(directories_->hwnd());
}

void TCure::Close() { SendMessageW(hwnd(), WM_CLOSE, 0, 0); }

bool TCure::Closed() const { return closed_; }

void TCure::BitBtn1Click() {
  RunHandler([this] { rules_.OnCheckClicked(); });
}

void TCure::BitBtn2Click() {
  rules_.OnFinishClicked();
  Close();
}

LRESULT TCure::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // The taskbar (re)started: a notification-area icon is added anew. The
  // shell tells top-level windows only, so the tray's own message-only
  // window never hears of it.
  if (message == TrayIcon::TaskbarCreatedMessage()) {
    tray_.TaskbarCreated();
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      // A double click on a directory entry, or Enter when the list gets
      // the key itself.
      if (header->idFrom == kDirectoryListId && header->code == LVN_ITEMACTIVATE) {
        RunHandler([this] { directories_->ActivateCurrent(); });
        return 0;
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID == kFooterId) {
        DrawFooter(*item);
        return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd(), focus)) last_focus_ = focus;
      }
      break;
    case WM_SETFOCUS: {
      HWND focus = last_focus_ != nullptr && IsChild(hwnd(), last_focus_) &&
                           IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)
                       ? last_focus_
                       : directories_->hwnd();
      SetFocus(focus);
      return 0;
    }
    case WM_TIMER:
      if (wparam != kCloseRetryTimer) break;
      if (rules_.CloseDue()) Close();
      return 0;
    case WM_CLOSE:
      if (!rules_.OnCloseRequested()) {
        // The work in hand ends first; the window closes then.
        SetTimer(hwnd(), kCloseRetryTimer, common::MainWindow::kCloseRetryMs, nullptr);
        return 0;
      }
      KillTimer(hwnd(), kCloseRetryTimer);
      // The program ends once control is back in its event loop, and every
      // box or dialog opened from now on answers "cancel" at once.
      rules_.OnClosing(placement_, IsWindowVisible(hwnd()) != FALSE, MessageBoxes());
      closed_ = true;
      ShowWindow(hwnd(), SW_HIDE);
      PostMessageW(hwnd(), WM_NULL, 0, 0);  // wakes the event loop
      return 0;
    default:
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}

void TCure::Command(int id, int code) {
  switch (id) {
    case kCheckId:
      if (code == BN_CLICKED) BitBtn1Click();
      return;
    case kFinishId:
      if (code == BN_CLICKED) BitBtn2Click();
      return;
    case kDeepCheckId:
      if (code == BN_CLICKED) {
        rules_.OnDeepCheckToggled(SendMessageW(deep_check_, BM_GETCHECK, 0, 0) == BST_CHECKED);
      }
      return;
    case kDriveId:
      if (code == CBN_SELCHANGE) RunHandler([this] { drive_->SelectionChanged(); });
      return;
    case IDOK: {
      // Enter, through the event loop's keyboard navigation: the directory
      // list goes to its selected entry, a button is pressed.
      HWND focus = GetFocus();
      if (focus == directories_->hwnd()) {
        RunHandler([this] { directories_->ActivateCurrent(); });
      } else if (focus == check_ || focus == finish_) {
        SendMessageW(focus, BM_CLICK, 0, 0);
      }
      return;
    }
    case IDCANCEL:  // Esc does nothing here
    default:
      return;
  }
}

void TCure::DrawFooter(const DRAWITEMSTRUCT& item) const {
  // The maker's line, shadowed below and to the right.
  HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = Utf8ToWide(Design::kFooter);
  const Resolution at = resolution();
  HGDIOBJ old_font = SelectObject(dc, at.Font(8, true, true));
  SetBkMode(dc, TRANSPARENT);
  using Footer = common::FooterDesign;
  RECT shadow = item.rcItem;
  OffsetRect(&shadow, at.Scaled(Footer::kShadowOffset), at.Scaled(Footer::kShadowOffset));
  constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  SetTextColor(dc, ColourOf(Footer::kShadowColour));
  DrawTextW(dc, text.c_str(), -1, &shadow, kFormat);
  RECT area = item.rcItem;
  SetTextColor(dc, ColourOf(Footer::kColour));
  DrawTextW(dc, text.c_str(), -1, &area, kFormat);
  SelectObject(dc, old_font);
}

// Waits `ms` milliseconds while window events keep being dispatched.
void TCure::Pause(int ms) {
  if (first_show_.during_pause) first_show_.during_pause();
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms > 0 ? ms : 0);
  for (;;) {
    DispatchPendingEvents();
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

void TCure::StopLogo() {
  if (first_show_.stop_logo) first_show_.stop_logo();
}

std::optional<std::string> TCure::QuickSearch() {
  if (!first_show_.quick_search) return std::nullopt;
  return first_show_.quick_search();
}

std::string TCure::Drive() const { return drive_->Drive(); }

std::string TCure::DriveRoot() const { return drive_->Root(); }

bool TCure::SetDrive(const std::string& letter) { return drive_->SetDrive(letter); }

void TCure::FollowDirectory(const std::string& path) { drive_->FollowDirectory(path); }

std::string TCure::Directory() const { return directories_->Directory(); }

void TCure::SetDirectory(const std::string& path) { directories_->SetDirectory(path); }

std::string TCure::DriveDirectory(const std::string& root) const {
  return DirectoryListBox::DriveDirectory(root);
}

}  // namespace talvik::ui::win32
