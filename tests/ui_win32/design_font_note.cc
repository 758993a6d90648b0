/*
 * Describes the design font as the screen really draws it. The face name is read from the font
 * handle and looked up among the installed families, then the font is selected into the screen's
 * device context to learn which face and sizes GDI put in its place.
 */
#include "tests/ui_win32/design_font_note.h"

#include <windows.h>

#include "text/wide_text.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // One match is enough; 0 ends the enumeration.
  return 0;
}

}  // namespace

std::string DesignFontNote() {
  LOGFONTW design{};
  GetObjectW(Resolution::OfScreen().Font(), sizeof design, &design);
  HDC screen = GetDC(nullptr);
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, design.lfFaceName, LF_FACESIZE);
  bool installed = false;
  EnumFontFamiliesExW(screen, &wanted, FoundFace, reinterpret_cast<LPARAM>(&installed), 0);
  HGDIOBJ previous = SelectObject(screen, Resolution::OfScreen().Font());
  wchar_t face[LF_FACESIZE] = L"?";
  GetTextFaceW(screen, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  // The old font goes back before the device context is released.
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return "design font \"" + WideToUtf8(design.lfFaceName) + "\": " +
         (installed ? "installed"
                    : "not installed in this prefix (copy /usr/share/wine/fonts into its "
                      "windows/Fonts)") +
         ", drawn as \"" + WideToUtf8(face) + "\", " + std::to_string(metrics.tmHeight) +
         " px high, " + std::to_string(metrics.tmAveCharWidth) + " px average width";
}

}  // namespace talvik::ui::win32
