/*
 * Checks the texts that the application shows about itself: its title, its main caption, the final
 * period of messages and the Russian button labels.
 */
#include "ui/qt/app_info.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "ui/qt/translations.h"

namespace talvik::ui {
namespace {

TEST(AppInfoTest, ApplicationTitleIsTheExecutableNameCapitalised) {
  // The directory, with either separator, and the extension are dropped; then the first letter is
  // raised and the rest lowered, in Cyrillic as well.
  const std::pair<const char*, const char*> cases[] = {
      {"talvik", "Talvik"},
      {"/usr/local/bin/talvik", "Talvik"},
      {"C:\\Program Files\\TALVIK.EXE", "Talvik"},
      {"TalVik.bin", "Talvik"},
      {"талвик", "Талвик"},
  };
  for (const auto& [executable, title] : cases) {
    EXPECT_EQ(ApplicationTitleFor(executable), title) << executable;
  }
  EXPECT_EQ(ApplicationTitle(), "Talvik");
}

TEST(AppInfoTest, PeriodIsAppendedWhenTheLastCharacterSortsAfterIt) {
  // The last character is compared with the period (2E): 5 (35) and Cyrillic letters sort after it
  // and get one, while a dash (2D), a closing bracket (29) and the period itself do not. An empty
  // message stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Cannot open file /base/SC12.DBF", "Cannot open file /base/SC12.DBF."},
      {"Disk full.", "Disk full."},
      {"Ошибка", "Ошибка."},
      {"I/O error 5", "I/O error 5."},
      {"Ends with a dash -", "Ends with a dash -"},
      {"(x)", "(x)"},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(WithFinalPeriod(message), shown) << message;
  }
}

TEST(AppInfoTest, MainCaptionCarriesTheVersionWithoutASpace) {
  EXPECT_EQ(CompanyName(), "Grimbol");
  // An empty version would let the caption check below pass without showing one.
  EXPECT_FALSE(ProductVersion().isEmpty());
  EXPECT_EQ(MainCaption(), "Гримбол ТАЛВИК. ver." + ProductVersion());
}

TEST(AppInfoTest, RussianTextsOfStandardButtons) {
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The label comes from Qt's own catalogue, so the test is skipped where that file is absent.
  if (!QFileInfo::exists(translations + "/qtbase_ru.qm")) {
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  }
  InstallRussianTranslations(*QCoreApplication::instance());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
}

}  // namespace
}  // namespace talvik::ui
