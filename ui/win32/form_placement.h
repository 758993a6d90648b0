#pragma once

// The placement of one Win32 window in a section of ApplicationKey, by the
// rules of ui/common/placement.h. This layer only tells the rules about the
// window, through GetWindowPlacement and SetWindowPlacement: its normal
// rectangle (frame included, in workspace coordinates, as Windows keeps
// it), its show state and the screen's pixels per inch and size.

#include <windows.h>

#include "ui/common/placement.h"

namespace talvik::ui::win32 {

class HwndPlacementWindow : public common::PlacementWindow {
 public:
  // `window` may be set later, before the first restore.
  explicit HwndPlacementWindow(HWND window = nullptr) : window_(window) {}
  void set_window(HWND window) { window_ = window; }

  common::Screen CurrentScreen() const override;
  common::ShowCmd CurrentShowCmd() const override;
  common::Rect NormalRect() const override;
  void MoveTo(int left, int top) override;
  void SetNormalRect(const common::Rect& rect) override;
  void Maximize() override;
  std::vector<common::Rect> WorkAreas() const override;
  int TitleBarHeight() const override;

 private:
  HWND window_;
};

// Shows a window whose placement was restored while it was hidden:
// maximised when the restore maximised it, else in its normal rectangle.
void ShowPlaced(HWND window);

class HwndFormPlacement : private HwndPlacementWindow, public common::PlacementRules {
 public:
  using Sizing = common::Sizing;
  // Kept in ApplicationKey().
  HwndFormPlacement(HWND window, const char* section, Sizing sizing);
  using HwndPlacementWindow::set_window;
};

}  // namespace talvik::ui::win32
