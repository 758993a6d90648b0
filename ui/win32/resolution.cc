/*
 * Converts between designed pixels, 96 per inch, and the pixels of the screen a window is laid out
 * for. That resolution is kept as a property of the top-level window, so Resolution::Of finds it
 * from any control inside; without one it falls back to OfScreen. Fonts are made on first use and
 * kept in a shared table in both directions, by design and by handle. RefontChildren relies on the
 * second direction to recognise a control's font and give it the same design at another
 * resolution.
 */
#include "ui/win32/resolution.h"

#include <map>
#include <tuple>

namespace talvik::ui::win32 {
namespace {

// Where a top-level window keeps the pixels per inch it is laid out for.
constexpr const wchar_t* kPixelsPerInchProperty = L"TalvikPixelsPerInch";

int& PixelsPerInchForTesting() {
  static int pixels_per_inch = 0;
  return pixels_per_inch;
}

// The frame of a window at a resolution of its own comes with Windows 10
// (1607); older systems draw every frame at the system's resolution.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function FromUser32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // Looked up at run time, as a direct import would keep the program from starting on a Windows
  // without the function.
  FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

// The resolution the system draws `window`'s frame at; a window about to be
// made gets the system's.
UINT FrameResolution(HWND window) {
  static const auto dpi_for_window = FromUser32<GetDpiForWindowFunction>("GetDpiForWindow");
  if (window != nullptr && dpi_for_window != nullptr) {
    const UINT dpi = dpi_for_window(window);
    if (dpi > 0) return dpi;
  }
  static const UINT system = [] {
    HDC screen = GetDC(nullptr);
    const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels > 0 ? static_cast<UINT>(pixels) : 96u;
  }();
  return system;
}

struct FontDesign {
  int points;
  bool bold;
  bool italic;
  auto operator<=>(const FontDesign&) const = default;
};

// Every design font made, both ways round.
struct Fonts {
  std::map<std::tuple<FontDesign, int>, HFONT> by_design;
  // Several handles can share a design: 8 points at 96 and at 144 are two fonts.
  std::map<HFONT, FontDesign> designs;
};

Fonts& MadeFonts() {
  static Fonts fonts;
  return fonts;
}

BOOL CALLBACK RefontChild(HWND child, LPARAM resolution) {
  // A control passes its font on to the parts it is made of, and sizes them
  // for it (a combo box's edit and list); a part told on its own would not.
  if (GetParent(child) != GetAncestor(child, GA_ROOT)) return TRUE;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  const auto& designs = MadeFonts().designs;
  const auto design = designs.find(font);
  if (design != designs.end()) {
    const FontDesign& wanted = design->second;
    // Font may add to the map that `wanted` points into; a std::map leaves references to its
    // entries valid.
    const HFONT scaled =
        Resolution(static_cast<int>(resolution)).Font(wanted.points, wanted.bold, wanted.italic);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), TRUE);
  }
  return TRUE;
}

}  // namespace

Resolution Resolution::OfScreen() {
  if (PixelsPerInchForTesting() > 0) return Resolution(PixelsPerInchForTesting());
  return Resolution(static_cast<int>(FrameResolution(nullptr)));
}

Resolution Resolution::Of(HWND window) {
  HWND top = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  const auto stored =
      top != nullptr ? reinterpret_cast<INT_PTR>(GetPropW(top, kPixelsPerInchProperty)) : 0;
  return stored > 0 ? Resolution(static_cast<int>(stored)) : OfScreen();
}

RECT Resolution::Bounds(const common::Rect& design) const {
  // At 120 pixels per inch, left 1 and width 1 give edges 1 and 3, and a neighbour at 2 starts at
  // 3 as well. Scaling the width by itself would give 1 and leave a gap.
  return RECT{Scaled(design.left), Scaled(design.top), Scaled(design.left + design.width),
              Scaled(design.top + design.height)};
}

int Resolution::Unscaled(int pixels) const {
  // Rounds up for both signs: at 120 per inch, 11 becomes (1056 + 119) / 120 = 9, which scales
  // back to 11, and -11 becomes -(1056 / 120) = -8.
  return pixels >= 0 ? (pixels * kDesigned + dpi_ - 1) / dpi_ : -((-pixels * kDesigned) / dpi_);
}

common::Size Resolution::Unscaled(SIZE measured) const {
  return {Unscaled(measured.cx), Unscaled(measured.cy)};
}

common::Rect Resolution::Unscaled(const RECT& rect) const {
  const int left = Unscaled(rect.left);
  const int top = Unscaled(rect.top);
  return {left, top, Unscaled(rect.right) - left, Unscaled(rect.bottom) - top};
}

void Resolution::MoveTo(HWND control, const common::Rect& place) const {
  const RECT bounds = Bounds(place);
  MoveWindow(control, bounds.left, bounds.top, bounds.right - bounds.left,
             bounds.bottom - bounds.top, TRUE);
}

common::Size Resolution::ClientSizeOf(HWND window) const {
  RECT client{};
  GetClientRect(window, &client);
  return {Unscaled(client.right), Unscaled(client.bottom)};
}

SIZE Resolution::OuterSizeFor(common::Size client, DWORD style, DWORD ex_style, HWND window) const {
  static const auto adjust_for_dpi =
      FromUser32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, Scaled(client.width), Scaled(client.height)};
  if (adjust_for_dpi != nullptr) {
    // The client area is sized for this resolution but the frame for the one Windows draws it at;
    // the two can differ.
    adjust_for_dpi(&outer, style, FALSE, ex_style, FrameResolution(window));
  } else {
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  }
  return {outer.right - outer.left, outer.bottom - outer.top};
}

HFONT Resolution::Font(int points, bool bold, bool italic) const {
  Fonts& fonts = MadeFonts();
  const FontDesign design{points, bold, italic};
  HFONT& font = fonts.by_design[{design, dpi_}];
  if (font == nullptr) {
    LOGFONTW face{};
    // A negative height asks for the height of the characters without the internal leading. 8
    // points at 96 give (768 + 36) / 72 = 11, at 144 (1152 + 36) / 72 = 16.
    face.lfHeight = -((points * dpi_ + 36) / 72);
    face.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    face.lfItalic = italic ? TRUE : FALSE;
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(face.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    font = CreateFontIndirectW(&face);
    fonts.designs[font] = design;
  }
  return font;
}

void SetResolutionOf(HWND window, int pixels_per_inch) {
  // The property holds the number itself, so nothing is allocated; it must be above 0, as Of takes
  // 0 for not set.
  SetPropW(window, kPixelsPerInchProperty,
           reinterpret_cast<HANDLE>(static_cast<INT_PTR>(pixels_per_inch)));
}

void ForgetResolutionOf(HWND window) { RemovePropW(window, kPixelsPerInchProperty); }

void RefontChildren(HWND window, Resolution resolution) {
  EnumChildWindows(window, RefontChild, resolution.PixelsPerInch());
}

void SetPixelsPerInchForTesting(int pixels_per_inch) {
  // Windows that already have a resolution of their own keep it.
  PixelsPerInchForTesting() = pixels_per_inch;
}

}  // namespace talvik::ui::win32
