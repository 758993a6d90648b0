#include "ui/qt/gradient_caption.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace talvik::ui {

GradientCaption::GradientCaption(QWidget& window) : QWidget(&window), window_(window) {
  setObjectName(QStringLiteral("GradientCaption"));
  setFixedHeight(kHeight);
  QFont caption_font = font();
  caption_font.setBold(true);
  setFont(caption_font);
  window_.installEventFilter(this);
}

QString GradientCaption::text() const { return window_.windowTitle(); }

bool GradientCaption::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::WindowTitleChange) update();
  return QWidget::eventFilter(watched, event);
}

void GradientCaption::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().topRight());
  gradient.setColorAt(0.0, QColor(0, 0, 128));
  gradient.setColorAt(1.0, QColor(16, 132, 208));
  painter.fillRect(rect(), gradient);
  painter.setPen(Qt::white);
  const QRect text_rect = rect().adjusted(6, 0, -6, 0);
  const QString shown = fontMetrics().elidedText(text(), elide_mode_, text_rect.width());
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace talvik::ui
