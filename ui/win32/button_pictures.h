#pragma once

// The small pictures left of the main window's button captions: a green
// check mark on "Проверить базу данных" and a red cross on "Закончить
// работу", 16 x 16, drawn with GDI at start.

#include "ui/win32/tray_icon.h"

namespace talvik::ui::win32 {

UniqueIcon DrawCheckPicture();
UniqueIcon DrawClosePicture();

}  // namespace talvik::ui::win32
