#pragma once

// TfConfirm, "Требуется подтверждение", in Win32: the backup confirmation
// asked before the first change to an inconsistent table of a check run.
// Its texts, answers and focus rules are those of
// ui/common/confirm_dialog.h: "Продолжить" answers continue, "Отменить" and
// the close box cancel; "Explorer" opens the base directory in the file
// explorer and leaves the dialog open; "Сохранить копию" copies the base
// beside itself (common::SaveCopyClick) and answers continue, or shows the error box and
// leaves the dialog open. No button is the default or the cancel button:
// Enter presses the focused one and Esc does nothing. The focus starts on
// "Продолжить" and comes back to the button that had it when the dialog
// last closed. Centred the first time, where it was left afterwards.

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "engine/working_state.h"
#include "ui/common/confirm_dialog.h"
#include "ui/common/window_layout.h"
#include "ui/win32/window.h"

namespace talvik::ui::win32 {

class TfConfirm : public ObjectWindow, private common::SaveCopyPort {
 public:
  using Design = common::ConfirmDialogDesign;
  enum Button { kContinue, kExplorer, kCancel, kSaveCopy, kButtons };

  // Starts a program: `application` is its full path, `command_line` the
  // whole command line as CreateProcessW takes it. Its result is ignored.
  using Launcher =
      std::function<void(const std::wstring& application, const std::wstring& command_line)>;

  // `animate_tray` switches the main window's tray animation on and off
  // while "Сохранить копию" copies. Created hidden.
  explicit TfConfirm(WorkingState& state, std::function<void(bool on)> animate_tray = {});
  // Whether the tray is animated already (by the run that asks); without
  // it the dialog takes the tray as animated while it is asked, since only
  // a repair run asks it and the run animates the tray throughout.
  void SetTrayQuery(std::function<bool()> tray_animated) {
    tray_animated_ = std::move(tray_animated);
  }

  // Shows the dialog modally: kContinue for "Продолжить", kCancel for
  // "Отменить" or the close box (kCancel at once once the main window has
  // closed).
  ConfirmAnswer Ask();

  // "Explorer": the file explorer on BaseDirectory, started as
  // %WINDIR%\explorer.exe with the directory as its one argument, quoted
  // so that it stays whole whatever it holds.
  void BitBtn3Click();
  // "Сохранить копию".
  void SaveCopyClick();
  // Test seam: who starts the file explorer.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  // The result code the dialog last ended with (1 continue, 2 cancel); 0
  // while it has not ended since it was asked.
  int result() const { return result_; }

  HWND ButtonOf(Button button) const { return buttons_[button]; }
  HWND HeadingLabel() const { return heading_; }  // "Внимание!"
  HWND AdviceLabel() const { return advice_; }    // make a backup first
  HWND HowToGoOnLabel() const { return how_to_go_on_; }
  // The text colour a label is drawn in.
  COLORREF LabelColour(HWND label) const;

 private:
  // Where the labels, band and buttons go for the texts as measured at
  // `at`, and the client size they need.
  static common::ConfirmPlaces Places(Resolution at);
  // Places them at the window's resolution and fits the window to them.
  void PlaceControls();
  void ResolutionChanged() override;
  common::Size DesignedClientAt(Resolution at) const override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Clicked(Button button);
  void End(int result);

  // common::SaveCopyPort
  bool TrayAnimated() const override;
  void SetTrayAnimated(bool on) override;
  void ShowErrorBox(const std::string& message) override;

  WorkingState& state_;
  std::function<void(bool on)> animate_tray_;
  std::function<bool()> tray_animated_;
  HWND band_ = nullptr;
  HWND heading_ = nullptr;
  HWND advice_ = nullptr;
  HWND how_to_go_on_ = nullptr;
  std::array<HWND, kButtons> buttons_{};
  // The button that gets the focus when the dialog shows.
  HWND focused_ = nullptr;
  bool placed_ = false;
  bool asking_ = false;
  int result_ = 0;
  Launcher launcher_;
};

// One argument quoted for a command line as CommandLineToArgvW and the C
// runtime split it: in double quotes, with each quote and the backslashes
// in front of a quote or of the closing quote escaped.
std::wstring QuotedArgument(const std::wstring& argument);

// What "Explorer" starts for `base_directory`: the application (the
// explorer in the Windows directory) and its command line, the application
// quoted, then the directory as one quoted argument.
struct ExplorerLaunch {
  std::wstring application;
  std::wstring command_line;
};
ExplorerLaunch ExplorerLaunchFor(const std::string& base_directory);

}  // namespace talvik::ui::win32
