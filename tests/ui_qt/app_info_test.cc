/*
 * Compares the application's titles, message texts and caption, as they arrive in QString, with
 * literal expected values, Cyrillic letters and line ends included. The last test installs the
 * Russian translations into the running QCoreApplication, so that instance must already exist.
 */
#include "ui/qt/app_info.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "ui/qt/translations.h"

namespace talvik::ui::qt {
namespace {

// The rules are the shared ones; here, that they reach Qt's strings whole.
TEST(AppInfoTest, TextsCrossIntoQtStringsWhole) {
  EXPECT_EQ(ApplicationTitleFor("/usr/local/bin/талвик"), "Талвик");
  EXPECT_EQ(ApplicationTitle(), "Talvik");
  EXPECT_EQ(WithFinalPeriod("Ошибка"), "Ошибка.");
  EXPECT_EQ(DisplayText("Первая\r\nвторая"), "Первая\nвторая");
}

TEST(AppInfoTest, MainCaptionCarriesTheVersionWithoutASpace) {
  EXPECT_EQ(CompanyName(), "Grimbol");
  EXPECT_FALSE(ProductVersion().isEmpty());
  EXPECT_EQ(MainCaption(), "Гримбол ТАЛВИК. ver." + ProductVersion());
}

TEST(AppInfoTest, RussianTextsOfStandardButtons) {
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Without Qt's own Russian catalogue there is no translation to compare, so the test is skipped,
  // not failed.
  if (!QFileInfo::exists(translations + "/qtbase_ru.qm")) {
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  }
  InstallRussianTranslations(*QCoreApplication::instance());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
}

}  // namespace
}  // namespace talvik::ui::qt
