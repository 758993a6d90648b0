#pragma once

// TfHeaderInfo, the header information window in Win32: seven read-only
// edits with bold labels in one column, under a gradient caption band. What
// they show, in which colours, and what a table that cannot be opened
// leaves are the rules of ui/common/header_info.h; this window draws them.
//
// The title bar has no system menu and no buttons: the file list window
// opens and hides the window. Shown, it comes to the front but leaves the
// keyboard with the file list. Its placement lives in section "Header".

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "ui/common/header_info.h"
#include "ui/win32/form_placement.h"
#include "ui/win32/window.h"

namespace talvik {
class FileList;
}

namespace talvik::ui::win32 {

class TfHeaderInfo : public ObjectWindow, private common::HeaderInfoView {
 public:
  static constexpr int kClientWidth = common::HeaderWindowDesign::kClientWidth;
  static constexpr int kClientHeight = common::HeaderWindowDesign::kClientHeight;

  // Shows the deleted count of `list`'s selected entry. Created hidden.
  explicit TfHeaderInfo(const FileList& list);

  common::PlacementRules& placement() { return placement_; }

  // common::ShowHeaderInfo: fills the window for the table at `path`, the
  // full path of the file list's selected entry. Neither shows the window
  // nor brings it to the front. Throws talvik::Error ("Cannot open file
  // PATH") when the table cannot be opened; the caption already shows
  // `path` then, and the fields are empty.
  void ShowHeaderInfo(const std::string& path);
  // common::ShowNoHeaderInfo: no table, `caption` saying why.
  void ShowNoTable(const std::string& caption);

  // Restores the placement when hidden, shows the window and brings it to
  // the front without activating it.
  void ShowInFront();
  // Hides the window as its closing does: placement saved, on_closed told.
  void Close();

  // The edit of a row and the label on its left.
  HWND Field(common::HeaderRow row) const { return edits_[row]; }
  HWND LabelOf(common::HeaderRow row) const { return labels_[row]; }
  // The text colour an edit is drawn in.
  COLORREF FieldColour(common::HeaderRow row) const { return colours_[row]; }

  // Told when the window has been closed (hidden), by the file list's
  // button or by the window system.
  std::function<void()> on_closed;

 private:
  // Moves the band, labels and fields to their places at the window's
  // resolution.
  void PlaceControls();
  void ResolutionChanged() override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // common::HeaderInfoView
  void SetCaption(const std::string& caption) override;
  void ShowFields(const common::HeaderFields& fields) override;

  const FileList& list_;
  HWND band_ = nullptr;
  std::array<HWND, common::kHeaderRows> labels_{};
  std::array<HWND, common::kHeaderRows> edits_{};
  std::array<COLORREF, common::kHeaderRows> colours_{};
  HwndFormPlacement placement_;
};

}  // namespace talvik::ui::win32
