#pragma once

// The rectangles of ui/common/layout.h and ui/common/window_layout.h in Qt's
// terms, and the centring of a window on its screen's work area.

#include <QColor>
#include <QRect>
#include <QSize>

#include "ui/common/colours.h"
#include "ui/common/geometry.h"

class QWidget;

namespace talvik::ui::qt {

inline QRect ToQRect(const common::Rect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}
inline QSize ToQSize(const common::Size& size) { return {size.width, size.height}; }
inline common::Size SizeOf(const QSize& size) { return {size.width(), size.height()}; }
inline QColor ToQColor(const common::Rgb& colour) {
  return {colour.red, colour.green, colour.blue};
}

// Moves `window` to the middle of the primary screen's work area.
void CentreOnWorkArea(QWidget& window);

}  // namespace talvik::ui::qt
