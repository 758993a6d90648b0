#include "ui/qt/tray_animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace talvik::ui::qt {

TrayAnimation::TrayAnimation() {
  for (int i = 0; i < kFrameCount; ++i) pictures_[static_cast<size_t>(i)] = QIcon(DrawFrame(i));
  timer_.setInterval(kFrameIntervalMs);
  timer_.setTimerType(Qt::CoarseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { AdvanceFrame(); });
}

void TrayAnimation::SetAnimated(bool on) {
  if (!frames_.SetAnimated(on)) return;
  if (on) {
    icon_.setIcon(pictures_[0]);
    if (QSystemTrayIcon::isSystemTrayAvailable()) icon_.show();
    timer_.start();
  } else {
    timer_.stop();
    icon_.hide();
  }
}

void TrayAnimation::AdvanceFrame() {
  if (frames_.AdvanceFrame()) icon_.setIcon(pictures_[static_cast<size_t>(frames_.Frame())]);
}

void TrayAnimation::SetToolTip(const std::string& tip) {
  icon_.setToolTip(QString::fromStdString(tip));
}

// A small table (a disk with three record lines) and a ring of seven dots
// round it, one of them lit: the lit dot walks round the ring.
QPixmap TrayAnimation::DrawFrame(int frame, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on the grid of the tray's frame, scaled to the size asked for.
  const double scale = static_cast<double>(size) / kFrameSize;
  painter.scale(scale, scale);

  painter.setPen(QPen(QColor(0, 0, 96), 1));
  painter.setBrush(QColor(240, 208, 96));
  painter.drawRoundedRect(QRectF(10.5, 9.5, 11, 13), 2, 2);
  painter.setPen(QPen(QColor(128, 0, 0), 1));
  for (int line = 0; line < 3; ++line) {
    const double y = 13.5 + line * 3;
    painter.drawLine(QPointF(12.5, y), QPointF(19.5, y));
  }

  const QPointF centre(16, 16);
  constexpr double kRadius = 12.5;
  for (int dot = 0; dot < kFrameCount; ++dot) {
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * dot / kFrameCount;
    const QPointF at(centre.x() + kRadius * std::cos(angle),
                     centre.y() + kRadius * std::sin(angle));
    const bool lit = dot == frame;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? QColor(0, 160, 0) : QColor(0, 0, 128, 110));
    const double r = lit ? 3.2 : 2.0;
    painter.drawEllipse(at, r, r);
  }
  return pixmap;
}

}  // namespace talvik::ui::qt
