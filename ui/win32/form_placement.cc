#include "ui/win32/form_placement.h"

#include "ui/win32/application_key.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

// Set on a hidden window whose restore maximised it.
constexpr const wchar_t* kMaximizeOnShow = L"TalvikMaximizeOnShow";

WINDOWPLACEMENT PlacementOf(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  return placement;
}

// EnumDisplayMonitors' callback: adds the monitor's work area to the
// vector of rectangles at `out`.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM out) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& work = info.rcWork;
    reinterpret_cast<std::vector<common::Rect>*>(out)->push_back(
        {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  return TRUE;
}

// Puts `window` at `rect` in its normal state; a hidden window stays hidden:
// the showing comes after the restore.
void SetPlacement(HWND window, const common::Rect& rect) {
  WINDOWPLACEMENT placement = PlacementOf(window);
  placement.rcNormalPosition =
      RECT{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
  placement.showCmd = IsWindowVisible(window) ? placement.showCmd : SW_HIDE;
  placement.flags = 0;
  SetWindowPlacement(window, &placement);
}

}  // namespace

common::Screen HwndPlacementWindow::CurrentScreen() const {
  return {Resolution::OfScreen().PixelsPerInch(), GetSystemMetrics(SM_CXSCREEN),
          GetSystemMetrics(SM_CYSCREEN)};
}

common::ShowCmd HwndPlacementWindow::CurrentShowCmd() const {
  if (IsIconic(window_)) return common::ShowCmd::kMinimized;
  if (IsZoomed(window_)) return common::ShowCmd::kMaximized;
  return common::ShowCmd::kNormal;
}

common::Rect HwndPlacementWindow::NormalRect() const {
  const RECT normal = PlacementOf(window_).rcNormalPosition;
  return {normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top};
}

void HwndPlacementWindow::MoveTo(int left, int top) {
  // Once: a window of fixed size that lands on a screen of another
  // resolution takes its own size there (WM_DPICHANGED).
  const common::Rect normal = NormalRect();
  SetPlacement(window_, {left, top, normal.width, normal.height});
}

void HwndPlacementWindow::SetNormalRect(const common::Rect& rect) {
  // Twice: a window that lands on a screen of another resolution is laid
  // out again there and scaled (WM_DPICHANGED); the second time gives it
  // the stored size, which was measured on that screen.
  SetPlacement(window_, rect);
  SetPlacement(window_, rect);
}

void HwndPlacementWindow::Maximize() {
  if (IsWindowVisible(window_)) {
    ShowWindow(window_, SW_MAXIMIZE);
  } else {
    SetPropW(window_, kMaximizeOnShow, reinterpret_cast<HANDLE>(1));
  }
}

std::vector<common::Rect> HwndPlacementWindow::WorkAreas() const {
  std::vector<common::Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  // In workspace coordinates, as the normal rectangle: from the corner of
  // the primary screen's work area.
  RECT primary{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0);
  for (common::Rect& area : areas) area = area.Moved(-primary.left, -primary.top);
  return areas;
}

int HwndPlacementWindow::TitleBarHeight() const {
  return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME) +
         GetSystemMetrics(SM_CXPADDEDBORDER);
}

void ShowPlaced(HWND window) {
  const bool maximize = RemovePropW(window, kMaximizeOnShow) != nullptr;
  ShowWindow(window, maximize ? SW_SHOWMAXIMIZED : SW_SHOW);
}

HwndFormPlacement::HwndFormPlacement(HWND window, const char* section, Sizing sizing)
    : HwndPlacementWindow(window),
      common::PlacementRules(ApplicationKey(), static_cast<HwndPlacementWindow&>(*this), section,
                             sizing) {}

}  // namespace talvik::ui::win32
