/*
 * Draws a push button by hand: the style paints only the bevel, then the icon and the caption are
 * laid over it at fixed offsets. Setting a caption keeps it twice, as given in caption_ and with
 * plain newlines as the button's text. The size hint and the painting both read that text, so the
 * lines measured are the lines drawn.
 */
#include "ui/qt/speed_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace talvik::ui::qt {
namespace {

constexpr int kPadding = 6;
constexpr int kIconSize = 16;

// The pair is replaced first: with the order turned round, "a\r\nb" would become "a\n\nb" and show
// an empty line.
QString Shown(QString caption) {
  caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  caption.replace(u'\r', u'\n');
  return caption;
}

}  // namespace

SpeedButton::SpeedButton(const QIcon& icon, const QString& caption, QWidget* parent)
    : QPushButton(parent) {
  setIcon(icon);
  setIconSize(QSize(kIconSize, kIconSize));
  setCursor(Qt::PointingHandCursor);
  // Pressing it leaves the keyboard where it was (with the file list).
  setFocusPolicy(Qt::NoFocus);
  setAutoDefault(false);
  SetCaption(caption);
}

void SpeedButton::SetCaption(const QString& caption) {
  caption_ = caption;
  // The text is drawn here; QPushButton keeps it for accessibility.
  setText(Shown(caption));
  update();
}

QSize SpeedButton::sizeHint() const {
  const QSize text_size = fontMetrics().size(0, text());
  // Three paddings: left of the icon, between icon and text, right of the text. A text 50 wide
  // gives 18 + 16 + 50 = 84.
  return QSize(kPadding * 3 + kIconSize + text_size.width(),
               std::max(kIconSize, text_size.height()) + kPadding * 2);
}

void SpeedButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const QRect inside = rect().adjusted(kPadding, 0, -kPadding, 0);
  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QRect icon_rect(inside.left(), inside.top() + (inside.height() - kIconSize) / 2, kIconSize,
                        kIconSize);
  icon().paint(&painter, icon_rect, Qt::AlignCenter, mode);
  // The text starts at 6 + 16 + 6 = 28 from the button's left edge.
  const QRect text_rect = inside.adjusted(kIconSize + kPadding, 0, 0, 0);
  painter.drawItemText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                       QPalette::ButtonText);
}

}  // namespace talvik::ui::qt
