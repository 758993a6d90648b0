/*
 * Shows the registered bases in a list and turns the user's answer into a directory. quick_search_
 * holds the bases and the rules; it reaches the screen through ShowBases and SetLabel, while
 * clicks and keys come in through OnMessage. An answer goes through Finish, which ends the loop
 * started in ShowModal, and QuickSearch then reads the selected row from the hidden list. List
 * rows and the rows of quick_search_ must stay the same, as a choice is passed on by row number.
 */
#include "ui/win32/quick_search_dialog.h"

#include "text/wide_text.h"
#include "ui/common/window_layout.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"
#include "ui/win32/pictures.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"TfOpenDB";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int kListId = 100;
constexpr int kChooseId = 101;  // clear of IDOK and IDCANCEL
constexpr int kCancelId = 102;

const Picture& ChoosePicture() {
  static const Picture picture = DrawnPicture(Drawing::kCheckMark);
  return picture;
}

const Picture& CancelPicture() {
  static const Picture picture = DrawnPicture(Drawing::kCross);
  return picture;
}

}  // namespace

TfOpenDB::TfOpenDB() {
  Create({.name = kClassName, .style = CS_HREDRAW | CS_VREDRAW, .background = ButtonFaceBrush()}, 0,
         Design::kCaption, kStyle, {0, 0},
         {Resolution::OfScreen().Scaled(Design::kWidth),
          Resolution::OfScreen().Scaled(Design::kHeight)});
  // Placed by Layout.
  label_ = AddControl(hwnd(), L"STATIC", Design::kFoundLabel,
                      SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, {}, -1);
  SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(resolution().Font(8, true)), FALSE);
  // Tab order: "Отмена", "Выбрать", the list.
  cancel_ = AddControl(hwnd(), L"BUTTON", Design::kCancelCaption,
                       BS_OWNERDRAW | BS_NOTIFY | WS_TABSTOP, {}, kCancelId);
  choose_ = AddControl(hwnd(), L"BUTTON", Design::kChooseCaption,
                       BS_OWNERDRAW | BS_NOTIFY | WS_TABSTOP, {}, kChooseId);
  // The list is made last: OnMessage takes a non-null list_ as the sign that the other controls
  // exist too, and Create already sends messages before that.
  list_ = AddControl(hwnd(), L"LISTBOX", "",
                     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, {}, kListId,
                     WS_EX_CLIENTEDGE);
  focused_ = cancel_;
  ResolutionChanged();
  // Last, since Fill gets this dialog as its view, and ShowBases and SetLabel need the controls.
  RunHandler([this] { FormCreate(); });
}

void TfOpenDB::Layout() {
  const Resolution at = resolution();
  // The layout is worked out in designed pixels, from the client size to the places; MoveTo scales
  // each place to the screen.
  const common::QuickSearchPlaces places = common::QuickSearchLayout(at.ClientSizeOf(hwnd()));
  at.MoveTo(label_, places.label);
  at.MoveTo(list_, places.list);
  at.MoveTo(choose_, places.choose);
  at.MoveTo(cancel_, places.cancel);
  // The panel's border is painted by WM_PAINT from the same layout, so the old one has to be
  // erased.
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TfOpenDB::ResolutionChanged() {
  SendMessageW(list_, LB_SETITEMHEIGHT, 0, resolution().Scaled(Design::kItemHeight));
  Layout();
}

void TfOpenDB::FormCreate() { quick_search_.Fill(*this, ReadRegisteredBases()); }

void TfOpenDB::ShowBases(const std::vector<std::string>& titles, int selected_row) {
  // LB_SETCURSEL sends no LBN_SELCHANGE: the label keeps its text.
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  // The list has no LBS_SORT, so each entry's row is its index in `titles`.
  for (const std::string& title : titles) {
    const std::wstring wide = Utf8ToWide(title);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(selected_row), 0);
}

void TfOpenDB::SetLabel(const std::string& text) { SetText(label_, text); }

void TfOpenDB::lbBasesClick() {
  const int row = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
  quick_search_.OnSelectionChanged(*this, row);
}

// "Выбрать" answers Enter unless the focus is on "Отмена".
bool TfOpenDB::ChooseIsDefault() const { return GetFocus() != cancel_; }

void TfOpenDB::Finish(int result) {
  // Kept here as well, because Modal::End does nothing when no loop runs the dialog, as under a
  // test's hook.
  result_ = result;
  Modal::End(hwnd(), result);
}

void TfOpenDB::lbBasesDblClick() { Finish(kChosen); }

int TfOpenDB::ShowModal() {
  // quick_search_ decides whether to call this function; when it does not, placement, focus and
  // result_ stay untouched.
  return quick_search_.ShowModal([this] {
    if (!placed_) {
      // Centred the first time; afterwards where the user left it.
      CentreOnWorkArea(hwnd());
      placed_ = true;
    }
    // Set before Run, since showing the dialog activates it and WM_ACTIVATE gives focused_ the
    // focus.
    focused_ = cancel_;
    result_ = 0;
    return Modal::Run(hwnd(), kCancelled);
  });
}

std::optional<std::string> TfOpenDB::QuickSearch() {
  const int result = ShowModal();
  const int row = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
  const std::optional<int> selected = row == LB_ERR ? std::nullopt : std::optional(row);
  return quick_search_.ChosenPath(result, selected);
}

LRESULT TfOpenDB::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Nothing of its own until its controls are made.
  if (list_ == nullptr) return DefaultHandling(message, wparam, lparam);
  switch (message) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lparam);
      const int code = HIWORD(wparam);
      // The sender is looked at before the code, because the numbers overlap: 5 is LBN_KILLFOCUS
      // from a list but BN_DBLCLK from a button.
      if (from == list_) {
        // choose_ alone is repainted, because its dark frame depends on the focus and cancel_ is
        // drawn without one.
        if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) InvalidateRect(choose_, nullptr, FALSE);
        if (code == LBN_SELCHANGE) RunHandler([this] { lbBasesClick(); });
        if (code == LBN_DBLCLK) RunHandler([this] { lbBasesDblClick(); });
        return 0;
      }
      if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
        // Which button Enter presses may have changed.
        InvalidateRect(choose_, nullptr, FALSE);
        return 0;
      }
      // IDOK and IDCANCEL from the dialog manager get past this: their high word is 0, which is
      // BN_CLICKED.
      if (code != BN_CLICKED) return 0;
      if (from == nullptr) {
        // From the dialog manager: Enter presses the focused button, or
        // the default one; Esc the cancel button.
        if (LOWORD(wparam) == IDCANCEL) {
          from = cancel_;
        } else if (LOWORD(wparam) == IDOK) {
          HWND focus = GetFocus();
          // Must agree with ChooseIsDefault, which decides the dark frame: with the focus on the
          // list, Enter chooses.
          from = focus == cancel_ ? cancel_ : choose_;
        }
      }
      if (from == choose_) Finish(kChosen);
      if (from == cancel_) Finish(kCancelled);
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.hwndItem == choose_) {
        DrawPictureButton(item, ChoosePicture(), false, ChooseIsDefault());
      }
      if (item.hwndItem == cancel_) DrawPictureButton(item, CancelPicture(), false);
      return TRUE;
    }
    case WM_PAINT: {
      // The bottom panel's lowered border.
      PAINTSTRUCT paint{};
      // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
      HDC dc = BeginPaint(hwnd(), &paint);
      const Resolution at = resolution();
      RECT panel = at.Bounds(common::QuickSearchLayout(at.ClientSizeOf(hwnd())).bottom_panel);
      DrawEdge(dc, &panel, BDR_SUNKENOUTER, BF_RECT);
      EndPaint(hwnd(), &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize =
          POINT{resolution().Scaled(Design::kMinWidth), resolution().Scaled(Design::kMinHeight)};
      return 0;
    }
    case WM_ACTIVATE:
      // The focus leaves with the activation and comes back to where it was.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus == cancel_ || focus == choose_ || focus == list_) focused_ = focus;
      } else {
        SetFocus(focused_);
      }
      // Default handling would give the focus to the dialog window itself.
      return 0;
    case WM_CLOSE:
      // The close box: as "Отмена".
      Finish(kCancelled);
      return 0;
    default:
      return DefaultHandling(message, wparam, lparam);
  }
}

}  // namespace talvik::ui::win32
