/*
 * Centres a window within the primary screen's available area, using the window's size at the time
 * of the call; with no screen, the window stays where it is.
 */
#include "ui/qt/layout_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/common/layout.h"

namespace talvik::ui::qt {

void CentreOnWorkArea(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect work = screen->availableGeometry();
  const common::Point corner = common::CentredOn(
      {work.left(), work.top(), work.width(), work.height()}, SizeOf(window.size()));
  window.move(corner.x, corner.y);
}

}  // namespace talvik::ui::qt
