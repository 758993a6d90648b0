#pragma once

// The font the windows are designed for (8 points at 96 pixels per inch,
// 11 pixels): a narrow sans serif with Cyrillic letters, so that the fixed
// texts of the dialogs fit the places they were drawn for.

#include <QFont>

namespace talvik::ui::qt {

QFont DesignFont(int points = 8, bool bold = false);

}  // namespace talvik::ui::qt
