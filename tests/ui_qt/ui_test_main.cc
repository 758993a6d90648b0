// One QApplication for every test of the desktop program, offscreen unless
// the caller chose a platform (test discovery runs this binary at build
// time without the test's environment).

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The settings and the application title follow the executable's name.
  QCoreApplication::setApplicationName(QStringLiteral("talvik"));
  return RUN_ALL_TESTS();
}
