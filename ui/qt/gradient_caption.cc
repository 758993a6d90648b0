/*
 * Paints a window's title over a gradient running from left to right. The title is not stored:
 * each paint reads it from the window, and an event filter on that window requests a repaint when
 * it changes.
 */
#include "ui/qt/gradient_caption.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include "ui/qt/layout_geometry.h"

namespace talvik::ui::qt {

using common::CaptionBandDesign;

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
  // The event is only observed; the base class's filter returns false, so the window still
  // receives it.
  if (watched == &window_ && event->type() == QEvent::WindowTitleChange) update();
  return QWidget::eventFilter(watched, event);
}

void GradientCaption::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().topRight());
  gradient.setColorAt(0.0, ToQColor(CaptionBandDesign::kLeftColour));
  gradient.setColorAt(1.0, ToQColor(CaptionBandDesign::kRightColour));
  painter.fillRect(rect(), gradient);
  painter.setPen(ToQColor(CaptionBandDesign::kTextColour));
  const QRect text_rect = ToQRect(common::CaptionTextRect({0, 0, width(), height()}));
  // Measured in the widget's bold font, which the painter also starts with, so the cut fits what
  // is drawn. A title that fits is left whole.
  const QString shown = fontMetrics().elidedText(text(), elide_mode_, text_rect.width());
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace talvik::ui::qt
