// Talvikx: a small splash window with the product's name and version,
// shown while the desktop program starts. Two entry points with C linkage:
//   ShowLogoInfo(product, version)  shows the splash; an empty or null text
//                                   takes the built-in name or version;
//   StopLogo()                      takes it down.
// Both do nothing without a running QApplication, and StopLogo does
// nothing when no splash is up.

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSplashScreen>

#define TALVIKX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 170;

QPointer<QSplashScreen>& Splash() {
  static QPointer<QSplashScreen> splash;
  return splash;
}

QString TextOr(const char* text, const QString& fallback) {
  return text != nullptr && *text != '\0' ? QString::fromUtf8(text) : fallback;
}

QPixmap DrawLogo(const QString& product, const QString& version) {
  QPixmap pixmap(kWidth, kHeight);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, kWidth, kHeight);
  gradient.setColorAt(0.0, QColor(0, 0, 128));
  gradient.setColorAt(1.0, QColor(16, 132, 208));
  painter.fillRect(pixmap.rect(), gradient);
  painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
  painter.drawRect(pixmap.rect().adjusted(1, 1, -2, -2));

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(30);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 30, kWidth, 50), Qt::AlignCenter, product);

  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(13);
  painter.setFont(small);
  painter.drawText(QRect(0, 86, kWidth, 20), Qt::AlignCenter,
                   QStringLiteral("проверка и ремонт таблиц DBF"));
  painter.setPen(QColor(255, 236, 160));
  painter.drawText(QRect(0, 126, kWidth, 20), Qt::AlignCenter, QStringLiteral("ver. ") + version);
  return pixmap;
}

}  // namespace

TALVIKX_EXPORT void ShowLogoInfo(const char* product, const char* version) {
  if (QApplication::instance() == nullptr || !Splash().isNull()) return;
  const QString name = TextOr(product, QStringLiteral("Гримбол ТАЛВИК"));
  const QString shown_version = TextOr(version, QStringLiteral(TALVIK_PRODUCT_VERSION));
  auto* splash = new QSplashScreen(DrawLogo(name, shown_version), Qt::WindowStaysOnTopHint);
  splash->setObjectName(QStringLiteral("TalvikxSplash"));
  splash->show();
  QCoreApplication::processEvents();
  Splash() = splash;
}

TALVIKX_EXPORT void StopLogo() {
  QSplashScreen* splash = Splash();
  if (splash == nullptr) return;
  Splash() = nullptr;
  splash->close();
  // Deleted now, not later: the library may be the last to know of it.
  delete splash;
}
