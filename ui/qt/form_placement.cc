#include "ui/qt/form_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "ui/qt/application_key.h"

namespace talvik::ui {
namespace {

constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

QScreen* ScreenOf(const QWidget& window) {
  QScreen* screen = window.screen();
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QString PixelsPerInch(const QScreen* screen) {
  return QString::number(screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96);
}

// "NAME(WxH)" for the screen's size.
QString WithScreenSize(const QString& name, const QScreen* screen) {
  const QSize size = screen != nullptr ? screen->size() : QSize();
  return QStringLiteral("%1(%2x%3)").arg(name).arg(size.width()).arg(size.height());
}

QString FourNumbers(int a, int b, int c, int d) {
  return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// left,top,right,bottom; an empty rectangle when the text is not that.
QRect ParseNormPos(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 4) return {};
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return {};
  }
  if (v[2] <= v[0] || v[3] <= v[1]) return {};
  return QRect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1]));
}

}  // namespace

FormPlacement::FormPlacement(QWidget& window, QString section, Sizing sizing)
    : window_(window), section_(std::move(section)), sizing_(sizing) {}

void FormPlacement::Restore() {
  shown_since_save_ = true;
  const QScreen* screen = ScreenOf(window_);
  const QString stored_ppi = ApplicationKey::Read(section_, QStringLiteral("PixelsPerInch"));
  if (!stored_ppi.isEmpty() && stored_ppi == PixelsPerInch(screen)) {
    QString norm =
        ApplicationKey::Read(section_, WithScreenSize(QStringLiteral("NormPos"), screen));
    if (norm.isEmpty()) norm = ApplicationKey::Read(section_, QStringLiteral("NormPos"));
    const QRect rect = ParseNormPos(norm);
    if (!rect.isEmpty()) {
      if (sizing_ == Sizing::kFixed) {
        window_.setGeometry(QRect(rect.topLeft(), window_.size()));
      } else {
        window_.setGeometry(rect);
      }
      const bool maximized =
          ApplicationKey::Read(section_, QStringLiteral("ShowCmd")).toInt() == kShowMaximized;
      if (maximized && sizing_ == Sizing::kSizeable) {
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
      }
      restored_ = true;
    }
  }
  if (OnRestorePlacement) OnRestorePlacement();
}

void FormPlacement::SaveOnClose() {
  if (!shown_since_save_) return;
  Save(false);
}

void FormPlacement::SaveAtProgramEnd() {
  if (!shown_since_save_) return;
  Save(true);
}

void FormPlacement::Save(bool visible) {
  shown_since_save_ = false;
  const QScreen* screen = ScreenOf(window_);
  int show_cmd = kShowNormal;
  if (window_.isMaximized()) show_cmd = kShowMaximized;
  if (window_.isMinimized()) show_cmd = kShowMinimized;
  const QRect normal = window_.isMaximized() || window_.isMinimized() ? window_.normalGeometry()
                                                                      : window_.geometry();
  const QString norm_pos = FourNumbers(normal.left(), normal.top(), normal.left() + normal.width(),
                                       normal.top() + normal.height());
  const QString min_max_pos = FourNumbers(-1, -1, -1, -1);
  ApplicationKey::WriteAll(
      section_, {{QStringLiteral("Flags"), QStringLiteral("0")},
                 {QStringLiteral("ShowCmd"), QString::number(show_cmd)},
                 {QStringLiteral("PixelsPerInch"), PixelsPerInch(screen)},
                 {QStringLiteral("MinMaxPos"), min_max_pos},
                 {WithScreenSize(QStringLiteral("MinMaxPos"), screen), min_max_pos},
                 {QStringLiteral("NormPos"), norm_pos},
                 {WithScreenSize(QStringLiteral("NormPos"), screen), norm_pos},
                 {QStringLiteral("Visible"), visible ? QStringLiteral("1") : QStringLiteral("0")}});
  if (OnSavePlacement) OnSavePlacement();
}

}  // namespace talvik::ui
