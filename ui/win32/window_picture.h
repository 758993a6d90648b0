#pragma once

// A window as the screen shows it, frame included, saved as a PNG file: for
// talvik-screenshots, which photographs every window under Wine and Xvfb.

#include <windows.h>

#include <string>

namespace talvik::ui::win32 {

// Copies `window` from its window DC (what is drawn on the screen, its
// frame included) into `path` as PNG; the whole screen for no window.
// False when it cannot.
bool SaveWindowPicture(HWND window, const std::wstring& path);

// Saves `bitmap` (a device-independent or compatible bitmap) as PNG.
bool SaveBitmapPicture(HBITMAP bitmap, const std::wstring& path);

}  // namespace talvik::ui::win32
