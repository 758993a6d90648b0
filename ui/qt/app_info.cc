#include "ui/qt/app_info.h"

#include <QCoreApplication>

namespace talvik::ui {

QString CompanyName() { return QStringLiteral(TALVIK_COMPANY_NAME); }

QString ProductVersion() { return QStringLiteral(TALVIK_PRODUCT_VERSION); }

QString MainCaption() { return QStringLiteral("Гримбол ТАЛВИК. ver.") + ProductVersion(); }

QString ExecutableName() { return QCoreApplication::applicationName(); }

QString ApplicationTitleFor(const QString& executable) {
  QString name = executable;
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  if (slash >= 0) name = name.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ApplicationTitle() { return ApplicationTitleFor(ExecutableName()); }

QString WithFinalPeriod(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

QString DisplayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  return shown;
}

QString DisplayText(const char* text) { return DisplayText(std::string(text)); }

}  // namespace talvik::ui
