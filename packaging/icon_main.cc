// talvik-icon: draws the program's icon (the first frame of its tray
// animation) at each size asked for, into DIR/NxN/talvik.png, for the
// desktop's icon theme.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/tray_animation.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fputs("Использование: talvik-icon КАТАЛОГ РАЗМЕР...\n", stderr);
    return 64;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString dir = root + QStringLiteral("/%1x%1").arg(size);
    if (size <= 0 || !QDir().mkpath(dir) ||
        !talvik::ui::qt::TrayAnimation::DrawFrame(0, size).save(dir +
                                                                QStringLiteral("/talvik.png"))) {
      std::fprintf(stderr, "talvik-icon: %s: не записан\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
