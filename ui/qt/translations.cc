/*
 * Loads Qt's own Russian texts and installs them for the whole application, or drops the
 * translator when they cannot be loaded.
 */
#include "ui/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace talvik::ui::qt {

void InstallRussianTranslations(QCoreApplication& app) {
  // Lives as long as the application.
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    // Deleting it also takes it off the application's list of children, so it is not freed twice.
    delete translator;
  }
}

}  // namespace talvik::ui::qt
