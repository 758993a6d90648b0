// The main window's drive selector on a desktop with a Wine prefix and
// mounted file systems (made up in a temporary directory): its places, the
// move to a picked one, and the way back to it after a restart.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTest>

#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/application_key.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/main_window.h"

namespace talvik::ui::qt {
namespace {

class DriveBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root_ = QString::fromStdString(places_.path());
    QDir dir(root_);
    ASSERT_TRUE(dir.mkpath("home/.wine/dosdevices"));
    ASSERT_TRUE(dir.mkpath("home/.wine/drive_c/1C/Base"));
    ASSERT_TRUE(dir.mkpath("mnt/archive/1C"));
    ASSERT_TRUE(dir.mkpath("media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003"));
    ASSERT_TRUE(QFile::link("../drive_c", root_ + "/home/.wine/dosdevices/c:"));
    ASSERT_TRUE(QFile::link(root_ + "/mnt/archive", root_ + "/home/.wine/dosdevices/d:"));
    ASSERT_TRUE(QFile::link(root_ + "/nowhere", root_ + "/home/.wine/dosdevices/e:"));
    ASSERT_TRUE(QFile::link("/dev/null", root_ + "/home/.wine/dosdevices/c::"));
  }

  StartupOptions Options() const {
    StartupOptions options = QuietOptions();
    const std::string root = root_.toStdString();
    options.drive_roots = common::DriveRoots{root + "/home",
                                             root + "/home/.wine",
                                             {root + "/media", root + "/media/ann", root + "/mnt"}};
    return options;
  }

  static QStringList Labels(const DriveComboBox& box) {
    QStringList labels;
    for (int i = 0; i < box.count(); ++i) labels << box.itemText(i);
    return labels;
  }

  // The user picks the entry shown as `label`.
  static void Pick(DriveComboBox& box, const QString& label) {
    const int index = box.findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    box.setCurrentIndex(index);
    emit box.activated(index);
  }

  testing::TempDir places_;
  QString root_;
};

TEST_F(DriveBoxTest, OffersTheRootHomeWineDrivesAndMounts) {
  QtProgram& program = StartProgram(Options());
  DriveComboBox& box = program.main_window().DriveSelector();
  EXPECT_EQ(Labels(box), (QStringList{"/", "~ (домашний каталог)", "C: (~/.wine/drive_c)",
                                      "D: (" + root_ + "/mnt/archive)",
                                      root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003",
                                      root_ + "/mnt/archive"}));
  // The list opens wide enough for every entry as it draws them, and the
  // closed box's tip holds the entry shown whole.
  box.showPopup();
  for (int row = 0; row < box.count(); ++row) {
    EXPECT_GE(box.view()->viewport()->width(),
              box.view()->sizeHintForIndex(box.model()->index(row, 0)).width())
        << Labels(box)[row].toStdString();
  }
  box.hidePopup();
  EXPECT_EQ(box.toolTip(), box.currentText());
}

TEST_F(DriveBoxTest, PickingAPlaceMovesTheListThereAndARestartComesBack) {
  struct Case {
    QString label;
    QString directory;  // where the list moves
    QString stored;     // what "Drive" holds
  };
  const QString home = root_ + "/home";
  const Case cases[] = {
      {"C: (~/.wine/drive_c)", home + "/.wine/drive_c", "c"},
      {"~ (домашний каталог)", home, home},
      {root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003",
       root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003",
       root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003"},
      // The same directory as drive D: the entry picked is the one shown.
      {root_ + "/mnt/archive", root_ + "/mnt/archive", root_ + "/mnt/archive"},
      {"D: (" + root_ + "/mnt/archive)", root_ + "/mnt/archive", "d"},
      {"/", "/", "/"},
  };
  for (const Case& c : cases) {
    {
      QtProgram& program = StartProgram(Options());
      TCure& cure = program.main_window();
      // From a directory of another place: the home's base (the root's
      // entry holds the base of the test, and picking it would stay there).
      cure.DirectoryList().SetDirectory(c.label == "/" ? home + "/.wine/drive_c/1C/Base"
                                                       : QString::fromStdString(BasePath()));
      Pick(cure.DriveSelector(), c.label);
      EXPECT_EQ(cure.DirectoryList().Directory(), c.directory) << c.label.toStdString();
      EXPECT_EQ(QDir::currentPath(), c.directory);
      EXPECT_EQ(cure.DriveSelector().currentText(), c.label);
      cure.close();
      EndProgram();
    }
    EXPECT_EQ(ApplicationKey::Read({}, "Drive"), c.stored) << c.label.toStdString();
    EXPECT_EQ(ApplicationKey::Read({}, "Directory"), c.directory);

    QtProgram& program = StartProgram(Options());
    EXPECT_EQ(program.main_window().DriveSelector().currentText(), c.label);
    EXPECT_EQ(program.main_window().DirectoryList().Directory(), c.directory);
    program.main_window().close();
    EndProgram();
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DriveBoxTest, TheSelectorFollowsTheListIntoANestedPlaceAndStaysOnAPickedOneItIsOn) {
  QtProgram& program = StartProgram(Options());
  TCure& cure = program.main_window();
  const QString base = root_ + "/home/.wine/drive_c/1C/Base";
  cure.DirectoryList().SetDirectory(base);
  EXPECT_EQ(cure.DriveSelector().currentText(), "C: (~/.wine/drive_c)");
  cure.DirectoryList().SetDirectory(root_ + "/home");
  EXPECT_EQ(cure.DriveSelector().currentText(), "~ (домашний каталог)");

  // Picking the drive the list is on leaves the list where it is.
  cure.DirectoryList().SetDirectory(base);
  Pick(cure.DriveSelector(), "C: (~/.wine/drive_c)");
  EXPECT_EQ(cure.DirectoryList().Directory(), base);
  // Picking the root from inside a place moves to the root.
  Pick(cure.DriveSelector(), "/");
  EXPECT_EQ(cure.DirectoryList().Directory(), "/");
}

TEST_F(DriveBoxTest, APlaceThatIsGoneShowsTheErrorAndTheListStaysPut) {
  QtProgram& program = StartProgram(Options());
  TCure& cure = program.main_window();
  const QString base = QString::fromStdString(BasePath());
  cure.DirectoryList().SetDirectory(base);
  ASSERT_TRUE(
      QDir(root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003").removeRecursively());  // unplugged
  Pick(cure.DriveSelector(), root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes_[0].text, root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003: File not found.");
  EXPECT_EQ(cure.DirectoryList().Directory(), base);
  EXPECT_EQ(cure.DriveSelector().currentText(),
            root_ + "/media/ann/FLASH-1C-АРХИВ-БУХГАЛТЕРИИ-2003");
}

}  // namespace
}  // namespace talvik::ui::qt
