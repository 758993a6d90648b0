#include "ui/qt/splash_loader.h"

#include <QCoreApplication>

namespace talvik::ui::qt {

QStringList SplashLibrary::DefaultCandidates() {
  // Beside the program (a build tree), where the package installs it, then
  // the usual library search.
  return {QCoreApplication::applicationDirPath() + QStringLiteral("/Talvikx"),
          QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/talvik/splash/Talvikx"),
          QStringLiteral("Talvikx")};
}

void SplashLibrary::Load(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    library_.setFileName(candidate);
    if (library_.load()) {
      loaded_ = true;
      break;
    }
  }
  if (!loaded_) return;
  show_ = reinterpret_cast<ShowLogoInfoFn>(library_.resolve("ShowLogoInfo"));
  stop_ = reinterpret_cast<StopLogoFn>(library_.resolve("StopLogo"));
}

void SplashLibrary::ShowLogoInfo() {
  // Two empty texts: the library knows what to show.
  if (show_ != nullptr) show_("", "");
}

void SplashLibrary::StopLogo() {
  if (stop_ != nullptr) stop_();
}

}  // namespace talvik::ui::qt
