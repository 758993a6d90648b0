/*
 * Asks a question in a modal dialog made of labels, a caption band and four picture buttons. The
 * constructor creates the controls once, and PlaceControls measures the texts and lays everything
 * out, again whenever the resolution changes. Ask starts the modal run; clicks arrive in OnMessage
 * and pass through Clicked, and those that settle the question reach End, which stores the result
 * and ends the run. focused_ remembers the last focused button while the dialog is inactive and
 * from one question to the next.
 */
#include "ui/win32/confirm_dialog.h"

#include <algorithm>

#include "text/wide_text.h"
#include "ui/common/colours.h"
#include "ui/common/window_layout.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"
#include "ui/win32/events.h"
#include "ui/win32/modal.h"
#include "ui/win32/pictures.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"TfConfirm";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr int kFirstButtonId = 101;  // clear of IDOK and IDCANCEL
constexpr int kPadding = 6;

struct ButtonDesign {
  TfConfirm::Button button;
  const char* caption;
};

// In tab order: "Продолжить", "Отменить", "Explorer", "Сохранить копию".
constexpr ButtonDesign kButtonDesigns[] = {
    {TfConfirm::kContinue, TfConfirm::Design::kContinueCaption},
    {TfConfirm::kCancel, TfConfirm::Design::kCancelCaption},
    {TfConfirm::kExplorer, TfConfirm::Design::kExplorerCaption},
    {TfConfirm::kSaveCopy, TfConfirm::Design::kSaveCopyCaption},
};

// kButtons is the number of buttons, not a button; it is listed so that the switch names every
// enumerator without a default, which lets a compiler warn about a new button that has no case.
const common::Rect& PlaceOf(const common::ConfirmPlaces& places, TfConfirm::Button button) {
  switch (button) {
    case TfConfirm::kContinue:
      return places.continue_button;
    case TfConfirm::kExplorer:
      return places.explorer;
    case TfConfirm::kCancel:
      return places.cancel;
    case TfConfirm::kSaveCopy:
    case TfConfirm::kButtons:
      break;
  }
  return places.save_copy;
}

Picture PictureOf(TfConfirm::Button button) {
  switch (button) {
    case TfConfirm::kContinue:
      return DrawnPicture(Drawing::kCheckMark);
    case TfConfirm::kExplorer:
      return DrawnPicture(Drawing::kFolder);
    case TfConfirm::kCancel:
      return DrawnPicture(Drawing::kCross);
    case TfConfirm::kSaveCopy:
    case TfConfirm::kButtons:
      break;
  }
  return DrawnPicture(Drawing::kCopies);
}

// What a bold label of `points` needs for `text` at `resolution`.
common::Size LabelNeeds(Resolution resolution, const char* text, int points) {
  // The text is measured in the font of the given resolution and taken back to designed pixels,
  // the unit the layout is computed in.
  return resolution.Unscaled(TextExtent(resolution.Font(points, true), text));
}

// A bold label of `points`, placed later.
HWND MakeLabel(HWND parent, const char* text, int points) {
  HWND label = AddControl(parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX, {}, -1);
  SendMessageW(label, WM_SETFONT,
               reinterpret_cast<WPARAM>(Resolution::Of(parent).Font(points, true)), FALSE);
  return label;
}

void Launch(const std::wstring& application, const std::wstring& command_line) {
  std::wstring line = command_line;  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    // The started program runs on without these handles. Nothing waits for it, so they are closed
    // at once.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace

std::wstring QuotedArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double only in front of a quote.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // ... and in front of the closing quote.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

ExplorerLaunch ExplorerLaunchFor(const std::string& base_directory) {
  const common::Command command = common::ExplorerCommand(base_directory);
  std::wstring windows(MAX_PATH, L'\0');
  const UINT length = GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
  // On success the returned length leaves out the null and is below the buffer size; for a buffer
  // that is too small the call returns the size it needs instead.
  windows.resize(length < windows.size() ? length : 0);
  ExplorerLaunch launch;
  launch.application = windows + L"\\" + Utf8ToWide(command.program);
  // The command line starts with the program's own path, since by convention the first argument a
  // program sees is its name.
  launch.command_line = QuotedArgument(launch.application);
  for (const std::string& argument : command.arguments) {
    launch.command_line += L" " + QuotedArgument(Utf8ToWide(argument));
  }
  return launch;
}

TfConfirm::TfConfirm(WorkingState& state, std::function<void(bool on)> animate_tray)
    : state_(state), animate_tray_(std::move(animate_tray)), launcher_(Launch) {
  Create({.name = kClassName, .background = ButtonFaceBrush()}, kExStyle, Design::kCaption, kStyle,
         {0, 0}, {Design::kClientWidth, Design::kClientHeight});

  heading_ = MakeLabel(hwnd(), Design::kAttention, 12);
  advice_ = MakeLabel(hwnd(), Design::kBackupAdvice, 8);
  how_to_go_on_ = MakeLabel(hwnd(), Design::kHowToGoOn, 8);
  band_ = CaptionBand::Create(hwnd(), Design::kClientWidth);
  for (const ButtonDesign& design : kButtonDesigns) {
    // Creation order gives the tab order, while buttons_ and the ids follow the enum: the second
    // button created is kCancel, at index 2 with id 101 + 2 = 103.
    buttons_[design.button] =
        AddControl(hwnd(), L"BUTTON", design.caption, BS_OWNERDRAW | WS_TABSTOP, {},
                   kFirstButtonId + design.button);
  }
  // WM_ACTIVATE sets the focus to this handle, so it has to name a button before the dialog is
  // first shown.
  focused_ = buttons_[kContinue];
  PlaceControls();
}

common::ConfirmPlaces TfConfirm::Places(Resolution at) {
  // The copy button's picture and caption, as DrawPictureButton lays them.
  const int save_copy_needed =
      kPadding * 3 + kPictureSize + at.Unscaled(TextExtent(at.Font(), Design::kSaveCopyCaption).cx);
  // The point sizes 12, 8 and 8 must match those given to MakeLabel in the constructor; otherwise
  // the space reserved does not fit the text drawn.
  return common::ConfirmLayout(LabelNeeds(at, Design::kAttention, 12),
                               LabelNeeds(at, Design::kBackupAdvice, 8),
                               LabelNeeds(at, Design::kHowToGoOn, 8), save_copy_needed);
}

common::Size TfConfirm::DesignedClientAt(Resolution at) const { return Places(at).client; }

void TfConfirm::PlaceControls() {
  const Resolution at = resolution();
  const common::ConfirmPlaces places = Places(at);
  at.MoveTo(heading_, places.heading);
  at.MoveTo(advice_, places.advice);
  at.MoveTo(how_to_go_on_, places.how_to_go_on);
  CaptionBand::Place(band_, places.band.width);
  for (const ButtonDesign& design : kButtonDesigns) {
    at.MoveTo(buttons_[design.button], PlaceOf(places, design.button));
  }
  // The window fits what the texts need.
  const SIZE outer = at.OuterSizeFor(places.client, kStyle, kExStyle, hwnd());
  // Only the size changes. Position, stacking order and activation are kept, so an open dialog
  // stays where it is when the resolution changes.
  SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfConfirm::ResolutionChanged() { PlaceControls(); }

COLORREF TfConfirm::LabelColour(HWND label) const {
  if (label == advice_) {
    return ColourOf(common::kMaroon);
  }
  return GetSysColor(COLOR_WINDOWTEXT);
}

ConfirmAnswer TfConfirm::Ask() {
  if (!placed_) {
    // Centred the first time; afterwards where the user left it.
    CentreOnWorkArea(hwnd());
    placed_ = true;
  }
  // TrayAnimated falls back on this flag, so it is set for exactly the time of the modal run.
  asking_ = true;
  result_ = 0;
  const int result = Modal::Run(hwnd(), common::kCancelResult);
  asking_ = false;
  return common::AnswerOf(result);
}

void TfConfirm::BitBtn3Click() {
  // The directory is read at each click, and End is not called, so the dialog goes on asking.
  const ExplorerLaunch launch = ExplorerLaunchFor(state_.BaseDirectory);
  launcher_(launch.application, launch.command_line);
}

void TfConfirm::SaveCopyClick() {
  // The dialog passes itself as the SaveCopyPort, through which the copying can reach the tray and
  // the error box. An empty optional means that there is no answer yet, and the dialog stays open.
  if (const std::optional<ConfirmAnswer> answer =
          common::OnSaveCopyClicked(state_, *this, Busy())) {
    End(common::ResultOf(*answer));
  }
}

void TfConfirm::End(int result) {
  // The focus is read before Modal::End, while it is still in the dialog. If it is on none of the
  // buttons, focused_ keeps its earlier value.
  HWND focus = GetFocus();
  if (std::find(buttons_.begin(), buttons_.end(), focus) != buttons_.end()) focused_ = focus;
  result_ = result;
  Modal::End(hwnd(), result);
}

// Continue and cancel end the dialog directly. The copy button ends it only when SaveCopyClick
// gets an answer, and the explorer button leaves it open.
void TfConfirm::Clicked(Button button) {
  switch (button) {
    case kContinue:
      End(common::kContinueResult);
      return;
    case kCancel:
      End(common::kCancelResult);
      return;
    case kExplorer:
      RunHandler([this] { BitBtn3Click(); });
      return;
    case kSaveCopy:
      RunHandler([this] { SaveCopyClick(); });
      return;
    case kButtons:
      return;
  }
}

bool TfConfirm::TrayAnimated() const { return tray_animated_ ? tray_animated_() : asking_; }

void TfConfirm::SetTrayAnimated(bool on) {
  // The constructor's default is an empty function, and calling one would throw
  // std::bad_function_call.
  if (animate_tray_) animate_tray_(on);
}

void TfConfirm::ShowErrorBox(const std::string& message) {
  common::ShowErrorBox(MessageBoxes(), message);
}

LRESULT TfConfirm::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lparam);
      // BN_CLICKED is 0, and so is the high word of the commands the dialog manager sends for
      // Enter and Esc, so those pass this check too.
      if (HIWORD(wparam) != BN_CLICKED) return 0;
      // Enter comes from the dialog manager as IDOK: it presses the focused
      // button. Esc (IDCANCEL) does nothing.
      if (from == nullptr && LOWORD(wparam) == IDOK) from = GetFocus();
      for (int button = 0; button < kButtons; ++button) {
        // A null handle, which is what Esc leaves in from, matches no button. Enter with the focus
        // outside the buttons presses nothing either.
        if (from != nullptr && from == buttons_[button]) {
          Clicked(static_cast<Button>(button));
          break;
        }
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      for (int button = 0; button < kButtons; ++button) {
        if (item.hwndItem == buttons_[button]) {
          DrawPictureButton(item, PictureOf(static_cast<Button>(button)), false);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, LabelColour(reinterpret_cast<HWND>(lparam)));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      // The returned brush fills the label and SetBkColor colours the cells behind its letters, so
      // both use COLOR_BTNFACE. A system colour brush is not to be deleted.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      // The focus leaves with the activation and comes back to where it was.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (std::find(buttons_.begin(), buttons_.end(), focus) != buttons_.end()) focused_ = focus;
      } else {
        SetFocus(focused_);
      }
      // Default handling is left out on purpose of the focus: DefWindowProc would give it to the
      // dialog window itself and take it from the button.
      return 0;
    case WM_CLOSE:
      // The close box and the system menu: as "Отменить".
      End(common::kCancelResult);
      return 0;
    default:
      return DefaultHandling(message, wparam, lparam);
  }
}

}  // namespace talvik::ui::win32
