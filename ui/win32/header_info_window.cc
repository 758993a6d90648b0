/*
 * Shows what is known of one table's header as bold labels beside read-only edits, in a
 * caption-only window that is created once and afterwards only hidden and shown. ShowHeaderInfo
 * and ShowNoTable hand this object to the shared functions in ui/common; SetCaption and ShowFields
 * put the results on screen. ShowFields also stores row colours, which take effect when the edits
 * next ask for them through WM_CTLCOLORSTATIC.
 */
#include "ui/win32/header_info_window.h"

#include "ui/common/colours.h"
#include "ui/common/window_layout.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"
#include "workflow/file_list.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"TfHeaderInfo";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;  // no system menu, no buttons
// Edit ids count up from here by row: row 0 gets 100, row 1 gets 101. Labels all take -1.
constexpr int kFirstEditId = 100;

}  // namespace

TfHeaderInfo::TfHeaderInfo(const FileList& list)
    : list_(list), placement_(nullptr, common::kHeaderSection, HwndFormPlacement::Sizing::kFixed) {
  const common::Size client = common::HeaderWindowClient();
  const SIZE outer = Resolution::OfScreen().OuterSizeFor(client, kStyle);
  Create({.name = kClassName, .background = ButtonFaceBrush()}, 0, "", kStyle,
         {CW_USEDEFAULT, CW_USEDEFAULT}, {outer.cx, outer.cy});
  // The placement was built with a null window, as none existed before Create; it needs the handle
  // before ShowInFront first restores.
  placement_.set_window(hwnd());
  band_ = CaptionBand::Create(hwnd(), client.width, CaptionBand::Elide::kPath);

  const HFONT bold = resolution().Font(8, true);
  for (size_t i = 0; i < common::kHeaderRowDesigns.size(); ++i) {
    labels_[i] = AddControl(hwnd(), L"STATIC", common::kHeaderRowDesigns[i].label,
                            SS_RIGHT | SS_NOPREFIX, {}, -1);
    edits_[i] = AddControl(hwnd(), L"EDIT", "", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, {},
                           kFirstEditId + static_cast<int>(i), WS_EX_CLIENTEDGE);
    SendMessageW(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
    SendMessageW(edits_[i], WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
    colours_[i] = ColourOf(common::kNavy);
  }
  // The controls were created with empty rectangles; the same routine places them now and after a
  // resolution change.
  PlaceControls();
}

void TfHeaderInfo::PlaceControls() {
  const Resolution at = resolution();
  CaptionBand::Place(band_, common::HeaderWindowClient().width);
  for (size_t i = 0; i < common::kHeaderRowDesigns.size(); ++i) {
    // Widened to the left when the font needs more room, so that no label
    // wraps where it was drawn on one line.
    const common::HeaderRowPlaces places = common::HeaderRowLayout(
        static_cast<int>(i),
        at.Unscaled(TextExtent(at.Font(8, true), common::kHeaderRowDesigns[i].label)));
    at.MoveTo(labels_[i], places.label);
    at.MoveTo(edits_[i], places.edit);
  }
}

void TfHeaderInfo::ResolutionChanged() { PlaceControls(); }

void TfHeaderInfo::ShowHeaderInfo(const std::string& path) {
  common::ShowHeaderInfo(*this, list_, path);
}

void TfHeaderInfo::ShowNoTable(const std::string& caption) {
  common::ShowNoHeaderInfo(*this, caption);
}

void TfHeaderInfo::ShowInFront() {
  // Restoring only while hidden keeps a visible window where the user has moved it.
  if (!Visible()) placement_.Restore();
  // SW_SHOWNA and SWP_NOACTIVATE leave the activation where it was; the second call raises a
  // window that was already showing.
  ShowWindow(hwnd(), SW_SHOWNA);
  SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The placement is saved before hiding. on_closed, if set, runs even when the window was already
// hidden.
void TfHeaderInfo::Close() {
  if (Visible()) {
    placement_.SaveOnClose();
    ShowWindow(hwnd(), SW_HIDE);
  }
  if (on_closed) on_closed();
}

void TfHeaderInfo::SetCaption(const std::string& caption) {
  SetText(hwnd(), caption);
  CaptionBand::TitleChanged(band_);
}

void TfHeaderInfo::ShowFields(const common::HeaderFields& fields) {
  for (size_t i = 0; i < edits_.size(); ++i) SetText(edits_[i], fields.texts[i]);
  colours_[common::kFileLengthRow] = ColourOf(fields.file_length_colour);
  colours_[common::kDeletedCountRow] = ColourOf(fields.deleted_colour);
  // A new colour alone repaints nothing; invalidating makes the edit ask for its colour again. The
  // other rows stay navy.
  InvalidateRect(edits_[common::kFileLengthRow], nullptr, TRUE);
  InvalidateRect(edits_[common::kDeletedCountRow], nullptr, TRUE);
}

LRESULT TfHeaderInfo::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      // Read-only edits and labels alike: button-face background; the edits
      // in their colours, the labels in the window text colour.
      HDC dc = reinterpret_cast<HDC>(wparam);
      HWND control = reinterpret_cast<HWND>(lparam);
      COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
      for (size_t i = 0; i < edits_.size(); ++i) {
        if (edits_[i] == control) colour = colours_[i];
      }
      SetTextColor(dc, colour);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      // A system brush, owned by Windows, so nobody has to delete it.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CLOSE:
      // Returning 0 bypasses the default handling of WM_CLOSE, which would destroy the window and
      // its controls.
      RunHandler([this] { Close(); });
      return 0;
    default:
      return DefaultHandling(message, wparam, lparam);
  }
}

}  // namespace talvik::ui::win32
