// talvik: the desktop program. It takes no arguments of its own.

#include <QApplication>

#include "engine/working_state.h"
#include "ui/qt/startup.h"
#include "ui/qt/translations.h"
#include "ui/qt/tray_animation.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  talvik::ui::InstallRussianTranslations(app);
  QApplication::setWindowIcon(QIcon(talvik::ui::TrayAnimation::DrawFrame(0)));
  // The one working state of the program, shared by the engine, the
  // workflow and the windows.
  talvik::WorkingState state;
  talvik::ui::Program program(state);
  program.Start();
  return program.Exec();
}
