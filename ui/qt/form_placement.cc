#include "ui/qt/form_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "ui/qt/application_key.h"

namespace talvik::ui {

common::Screen WidgetPlacementWindow::CurrentScreen() const {
  const QScreen* screen = window_.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize();
  return {screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96, size.width(),
          size.height()};
}

std::vector<common::Rect> WidgetPlacementWindow::WorkAreas() const {
  std::vector<common::Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    areas.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  return areas;
}

common::ShowCmd WidgetPlacementWindow::CurrentShowCmd() const {
  if (window_.isMinimized()) return common::ShowCmd::kMinimized;
  if (window_.isMaximized()) return common::ShowCmd::kMaximized;
  return common::ShowCmd::kNormal;
}

common::Rect WidgetPlacementWindow::NormalRect() const {
  const QRect normal = window_.isMaximized() || window_.isMinimized() ? window_.normalGeometry()
                                                                      : window_.geometry();
  return {normal.left(), normal.top(), normal.width(), normal.height()};
}

void WidgetPlacementWindow::MoveTo(int left, int top) {
  window_.setGeometry(QRect(QPoint(left, top), window_.size()));
}

void WidgetPlacementWindow::SetNormalRect(const common::Rect& rect) {
  window_.setGeometry(QRect(rect.left, rect.top, rect.width, rect.height));
}

void WidgetPlacementWindow::Maximize() {
  window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
}

FormPlacement::FormPlacement(QWidget& window, const char* section, Sizing sizing)
    : WidgetPlacementWindow(window),
      common::FormPlacement(ApplicationKey::Store(), static_cast<WidgetPlacementWindow&>(*this),
                            section, sizing) {}

}  // namespace talvik::ui
