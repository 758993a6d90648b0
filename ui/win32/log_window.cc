/*
 * Feeds log lines into a read-only edit control under a caption band. LogLine passes the window to
 * common::LogLine as a common::LogView, and the private overrides carry out what that view is
 * asked to do. The log's text is held only in the edit control: AppendLine writes to it and Lines
 * splits it again, both relying on CR LF between lines.
 */
#include "ui/win32/log_window.h"

#include <algorithm>

#include "text/wide_text.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"TfLog";
constexpr int kMemoId = 100;

}  // namespace

TfLog::TfLog() : placement_(nullptr, common::kLogSection, HwndFormPlacement::Sizing::kSizeable) {
  const Resolution screen = Resolution::OfScreen();
  Create({.name = kWindowClass, .background = ButtonFaceBrush(), .program_icon = true}, 0,
         Design::kCaption, WS_OVERLAPPEDWINDOW,
         {screen.Scaled(Design::kLeft), screen.Scaled(Design::kTop)},
         {screen.Scaled(Design::kWidth), screen.Scaled(Design::kHeight)});
  // The window exists only after Create, so placement_ starts with a null handle and gets the real
  // one here.
  placement_.set_window(hwnd());
  band_ = CaptionBand::Create(hwnd(), resolution().ClientSizeOf(hwnd()).width);
  // Read-only, a vertical scroll bar and no horizontal one: long lines wrap.
  memo_ = AddControl(hwnd(), L"EDIT", "",
                     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, {},
                     kMemoId, WS_EX_CLIENTEDGE);
  // No limit of its own on the log's length.
  SendMessageW(memo_, EM_SETLIMITTEXT, 0, 0);
  Layout();
}

void TfLog::Layout() {
  // WM_SIZE can arrive before the constructor has made the controls; memo_ is made last.
  if (memo_ == nullptr) return;
  // The caption band along the top, the text filling the rest.
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int band = resolution().Scaled(CaptionBand::kHeight);
  MoveWindow(band_, 0, 0, client.right, band, TRUE);
  // A client area lower than the band gives height 0, not a negative one.
  MoveWindow(memo_, 0, band, client.right, std::max<int>(client.bottom - band, 0), TRUE);
}

void TfLog::ResolutionChanged() { Layout(); }

LRESULT TfLog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_SETFOCUS:
      SetFocus(memo_);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}

void TfLog::LogLine(const std::string& line) { common::LogLine(*this, line); }

void TfLog::Show() { ShowLogInFront(); }

void TfLog::Close() {
  // Closing an already hidden window leaves the stored placement alone.
  if (IsWindowVisible(hwnd())) RunHandler([this] { placement_.SaveOnClose(); });
  ShowWindow(hwnd(), SW_HIDE);
}

bool TfLog::LogVisible() const { return IsWindowVisible(hwnd()) != FALSE; }

void TfLog::ShowLogInFront() {
  // A window already on screen stays where the user put it.
  if (!IsWindowVisible(hwnd())) RunHandler([this] { placement_.Restore(); });
  ShowPlaced(hwnd());
  SetForegroundWindow(hwnd());
}

void TfLog::AppendLine(const std::string& line) {
  const int length = GetWindowTextLengthW(memo_);
  std::wstring text = Utf8ToWide(line);
  // The separator goes before the new line, so the text never gains a trailing break: "a" then "b"
  // gives "a\r\nb".
  if (length > 0) text.insert(0, L"\r\n");
  SendMessageW(memo_, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
  SendMessageW(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TfLog::ShowLastLine() {
  const int length = GetWindowTextLengthW(memo_);
  SendMessageW(memo_, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
  // Scrolls to the caret, so the selection must be moved to the end first.
  SendMessageW(memo_, EM_SCROLLCARET, 0, 0);
  SendMessageW(memo_, WM_VSCROLL, SB_BOTTOM, 0);
}

std::vector<std::string> TfLog::Lines() const {
  std::vector<std::string> lines;
  const std::string text = Text(memo_);
  if (text.empty()) return lines;
  // For "a\r\nb", the break at 1 yields "a", start becomes 3, and the rest yields "b".
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

}  // namespace talvik::ui::win32
