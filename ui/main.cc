// talvik: the desktop program. It takes no arguments of its own.

#include <QApplication>

#include "ui/startup.h"
#include "ui/translations.h"
#include "ui/tray_animation.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  talvik::ui::InstallRussianTranslations(app);
  QApplication::setWindowIcon(QIcon(talvik::ui::TrayAnimation::DrawFrame(0)));
  talvik::ui::Program program;
  program.Start();
  return program.Exec();
}
