#pragma once

// TfLog, the results log window "Результаты работы", in Win32: a read-only
// multi-line EDIT that fills the window, wrapping long lines, with every
// line of the results log, oldest first, by the rules of
// ui/common/log_window.h. Closing it only hides it; its placement lives in
// section "Log".

#include <windows.h>

#include <string>
#include <vector>

#include "ui/common/log_window.h"
#include "ui/win32/form_placement.h"
#include "ui/win32/window.h"

namespace talvik::ui::win32 {

class TfLog : public ObjectWindow, private common::LogView {
 public:
  using Design = common::LogWindowDesign;

  TfLog();

  // The text control `Memo`.
  HWND LogText() const { return memo_; }
  // The caption band along the top.
  HWND Band() const { return band_; }

  // The window side of LogLine (common::LogLine): show when hidden, append
  // the line, bring it into view.
  void LogLine(const std::string& line);
  // Shows the window in front, its placement restored.
  void Show();
  // As the close box: saves the placement and hides the window.
  void Close();

  // The lines of the text, oldest first.
  std::vector<std::string> Lines() const;
  common::PlacementRules& placement() { return placement_; }

 private:
  // Moves the band and the text to fill the client area.
  void Layout();
  void ResolutionChanged() override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // common::LogView
  bool LogVisible() const override;
  void ShowLogInFront() override;
  void AppendLine(const std::string& line) override;
  void ShowLastLine() override;

  HWND band_ = nullptr;
  HWND memo_ = nullptr;
  HwndFormPlacement placement_;
};

}  // namespace talvik::ui::win32
