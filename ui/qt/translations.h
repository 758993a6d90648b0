#pragma once

class QCoreApplication;

namespace talvik::ui::qt {

// Russian texts of Qt's standard buttons and boxes (qtbase, from the Qt
// translations directory). Without the translations installed the texts
// stay English; nothing is reported.
void InstallRussianTranslations(QCoreApplication& app);

}  // namespace talvik::ui::qt
