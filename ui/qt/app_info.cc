/*
 * Carries texts and text rules that work on std::string over to the windows, converting to and
 * from QString as UTF-8; only the executable's name comes from Qt itself.
 */
#include "ui/qt/app_info.h"

#include <QCoreApplication>

#include "engine/error.h"
#include "text/utf8_text.h"
#include "ui/common/app_info.h"

namespace talvik::ui::qt {

QString CompanyName() { return QString::fromStdString(common::CompanyName()); }

QString ProductVersion() { return QString::fromStdString(common::ProductVersion()); }

QString MainCaption() {
  return QString::fromStdString(common::MainCaption(common::ProductVersion()));
}

QString ExecutableName() { return QCoreApplication::applicationName(); }

QString ApplicationTitleFor(const QString& executable) {
  return QString::fromStdString(common::ApplicationTitleFor(executable.toStdString()));
}

QString ApplicationTitle() { return ApplicationTitleFor(ExecutableName()); }

QString WithFinalPeriod(const QString& message) {
  // The talvik:: prefix is needed: the plain name would find this QString function, which hides
  // the std::string one.
  return QString::fromStdString(talvik::WithFinalPeriod(message.toStdString()));
}

QString DisplayText(const std::string& text) {
  return QString::fromStdString(WithLineBreaks(text, "\n"));
}

QString DisplayText(const char* text) { return DisplayText(std::string(text)); }

}  // namespace talvik::ui::qt
