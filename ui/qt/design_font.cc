#include "ui/qt/design_font.h"

#include <QStringList>

namespace talvik::ui::qt {

QFont DesignFont(int points, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  // Pixels, not points: the layout is in pixels and must not grow with the
  // screen's resolution setting.
  font.setPixelSize((points * 96 + 36) / 72);
  font.setBold(bold);
  return font;
}

}  // namespace talvik::ui::qt
