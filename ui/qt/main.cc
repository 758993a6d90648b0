// talvik: the desktop program. It takes no arguments of its own.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/working_state.h"
#include "ui/qt/startup.h"
#include "ui/qt/translations.h"
#include "ui/qt/tray_animation.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether Qt has a screen to open the windows on: a display, or a platform
// chosen in the environment or on the command line (-platform offscreen).
bool HasDisplay(int argc, char** argv) {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  // Without a display Qt aborts with a core dump; say what is missing instead.
  if (!HasDisplay(argc, argv)) {
    std::fputs(
        "talvik: нет дисплея: не заданы DISPLAY, WAYLAND_DISPLAY и QT_QPA_PLATFORM "
        "(без экрана: xvfb-run talvik)\n",
        stderr);
    return 1;
  }
#endif
  QApplication app(argc, argv);
  talvik::ui::qt::InstallRussianTranslations(app);
  QApplication::setWindowIcon(QIcon(talvik::ui::qt::TrayAnimation::DrawFrame(0)));
  // The one working state of the program, shared by the engine, the
  // workflow and the windows.
  talvik::WorkingState state;
  talvik::ui::qt::QtProgram program(state);
  program.Start();
  return program.Exec();
}
