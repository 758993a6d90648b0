#pragma once

// A button with its picture on the left and a left-aligned caption of one
// or more lines beside it, and a hand-pointer cursor, that never takes the
// keyboard focus (the keyboard stays with the file list): the buttons of the
// file list window. A click, or BM_CLICK, sends WM_COMMAND with BN_CLICKED
// to the parent, as a push button does. Its caption is its window text, line
// breaks as they were written ("\r\n" or "\r" alone).

#include <windows.h>

#include <string>

#include "ui/win32/pictures.h"

namespace talvik::ui::win32 {

class SpeedButton {
 public:
  // Placed by its window's layout.
  static HWND Create(HWND parent, const std::string& caption, Picture picture, int id);
  // Whether the button is drawn pressed now (the mouse is down on it).
  static bool Pressed(HWND button);
};

}  // namespace talvik::ui::win32
