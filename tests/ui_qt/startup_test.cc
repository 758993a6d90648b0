// Start-up and the end of the program: the splash library (present,
// absent, with StopLogo alone), the placement and the last drive and
// directory across a restart, the defaults of a first start, and a stored
// directory that is gone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibrary>
#include <QPushButton>
#include <QScreen>

#include "engine/working_state.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/application_key.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/speed_button.h"

namespace talvik::ui::qt {
namespace {

// Varies what start-up finds, such as splash library, stored settings and pause, and checks the
// windows, the boxes and what is stored at the end. The callbacks in StartupOptions look at the
// program in mid start, a moment that is over when StartProgram returns. For a restart the order
// is fixed: EndProgram writes the settings, and the next StartProgram reads them through the same
// ApplicationKey. Counts of calls into a library are compared as differences, because its counter
// outlasts one program.
constexpr int kShortPauseMs = 60;

// The test has no pointer to the splash, so it looks for it by object name among the top-level
// windows. One that exists but is hidden does not count.
bool SplashVisible() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "TalvikxSplash" && widget->isVisible()) return true;
  }
  return false;
}

// Builds the suffix that some stored names carry: on an 800 x 600 screen "NormPos" becomes
// "NormPos(800x600)".
QString ScreenSize() {
  const QSize size = QGuiApplication::primaryScreen()->size();
  return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

#ifdef TALVIK_SPLASH_LIBRARY
TEST_F(UiTest, StartupShowsTheSplashDuringThePauseAndTakesItDown) {
  StartupOptions options = QuietOptions();
  options.pause_ms = kShortPauseMs;
  options.splash_candidates = {QStringLiteral(TALVIK_SPLASH_LIBRARY)};
  // Both start as false, so a pause that did not call the hook fails the checks below.
  bool splash_during_pause = false;
  bool main_window_hidden_during_pause = false;
  // Goes through program_, because the reference that StartProgram returns does not exist yet
  // during the pause.
  options.during_pause = [&] {
    splash_during_pause = SplashVisible();
    main_window_hidden_during_pause = !program_->main_window().isVisible();
  };
  QElapsedTimer elapsed;
  elapsed.start();
  QtProgram& program = StartProgram(options);

  // A lower bound only: the time covers the whole start, so it may be longer than the pause.
  EXPECT_GE(elapsed.elapsed(), kShortPauseMs);
  EXPECT_TRUE(program.splash().has_show_logo_info());
  EXPECT_TRUE(program.splash().has_stop_logo());
  EXPECT_TRUE(splash_during_pause);
  EXPECT_TRUE(main_window_hidden_during_pause);
  EXPECT_FALSE(SplashVisible());
  EXPECT_TRUE(program.main_window().isVisible());
  EXPECT_TRUE(boxes_.empty());
}
#endif

TEST_F(UiTest, StartupWithoutTheSplashLibraryPausesAllTheSameAndSaysNothing) {
  StartupOptions options = QuietOptions();
  options.pause_ms = kShortPauseMs;
  // Names a library that is not there. The start must neither fail nor cut the pause short.
  options.splash_candidates = {QString::fromStdString(settings_ / "Talvikx")};
  QElapsedTimer elapsed;
  elapsed.start();
  QtProgram& program = StartProgram(options);

  EXPECT_GE(elapsed.elapsed(), kShortPauseMs);
  EXPECT_FALSE(program.splash().loaded());
  EXPECT_TRUE(program.main_window().isVisible());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(UiTest, StopLogoIsCalledAfterThePauseWhenItIsTheOnlyEntryPoint) {
  StartupOptions options = QuietOptions();
  options.splash_candidates = {QStringLiteral(TALVIK_STOP_ONLY_LIBRARY)};
  // Loads the library the program will load too. A process holds one copy of it, so the counter
  // read here is the one the program's calls raise.
  QLibrary library(QStringLiteral(TALVIK_STOP_ONLY_LIBRARY));
  ASSERT_TRUE(library.load());
  using Calls = int (*)();
  // resolve gives an untyped function pointer, so the cast has to match the function's real
  // signature.
  const auto calls = reinterpret_cast<Calls>(library.resolve("StopLogoCalls"));
  ASSERT_NE(calls, nullptr);
  // The counter may already stand above zero from an earlier start in this process, so later
  // values are taken relative to this one.
  const int before = calls();
  // Tells a hook that did not run (-1) from one that saw no calls (0).
  int during_pause = -1;
  options.during_pause = [&] { during_pause = calls() - before; };
  QtProgram& program = StartProgram(options);

  EXPECT_FALSE(program.splash().has_show_logo_info());
  EXPECT_TRUE(program.splash().has_stop_logo());
  EXPECT_EQ(during_pause, 0);
  EXPECT_EQ(calls() - before, 1);
}

TEST_F(UiTest, FirstStartOpensOnTheDefaultsAndTheEndStoresThem) {
  QtProgram& program = StartProgram();
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), DefaultDirectory());
  EXPECT_EQ(QDir::currentPath(), DefaultDirectory());
  EXPECT_TRUE(program.main_window().ChosenBasePath().isEmpty());
  EXPECT_TRUE(boxes_.empty());
  program.main_window().close();
  EndProgram();

  EXPECT_EQ(ApplicationKey::Read({}, "Drive"), "/");
  EXPECT_EQ(ApplicationKey::Read({}, "Directory"), DefaultDirectory());
  // Checks for presence only, as several of these values depend on the screen.
  for (const char* name :
       {"Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos", "Visible"}) {
    EXPECT_TRUE(ApplicationKey::Contains("TCure", name)) << name;
  }
  // Never shown, so nothing written.
  EXPECT_FALSE(ApplicationKey::Contains("List", "NormPos"));
  EXPECT_FALSE(ApplicationKey::Contains("Log", "NormPos"));
}

// A first start with nothing stored: every window of the four lies whole
// on the screen with its frame (the offscreen platform draws one of 2
// pixels), the main window in the corner, and no title bar is covered.
TEST_F(UiTest, AFirstStartKeepsEveryFrameOnTheScreen) {
  MakeBase();
  QtProgram& program = StartProgram();
  // The windows come up in their own ways: the list through the check, the header window through
  // its button with an entry selected, the log through its first line.
  CheckBase();
  TfFileList& list = program.file_list_window();
  list.TableList().setCurrentIndex(list.TableList().model()->index(0, 0));
  list.HeaderButton().click();
  State().LogLine("A.DBF: Здоров");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // In the order in which the windows appeared, which the pairwise loop below relies on.
  const QWidget* windows[] = {&program.main_window(), &list, &program.header_window(),
                              &program.log_window()};
  for (const QWidget* window : windows) {
    ASSERT_TRUE(window->isVisible());
    // frameGeometry() includes the frame, where geometry() would let a title bar hang off the
    // screen unnoticed.
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->windowTitle().toStdString();
  }
  EXPECT_EQ(program.main_window().frameGeometry().topLeft(),
            area.topLeft() + QPoint(common::kFirstPlaceGap, common::kFirstPlaceGap));
  // A later window beside an earlier one, or below its title bar.
  for (size_t i = 1; i < std::size(windows); ++i) {
    for (size_t j = 0; j < i; ++j) {
      const QRect later = windows[i]->frameGeometry();
      // Either the frames are apart, or the later one starts no higher than the earlier one's
      // client area. With a frame top at 10 and a client top at 12, an overlapping window has to
      // start at 12 or lower.
      EXPECT_TRUE(!later.intersects(windows[j]->frameGeometry()) ||
                  later.top() >= windows[j]->geometry().top())
          << i << " over " << j;
    }
  }
}

TEST_F(UiTest, PlacementAndDriveAndDirectorySurviveARestart) {
  const QString base = QString::fromStdString(BasePath());
  {
    QtProgram& program = StartProgram();
    TCure& cure = program.main_window();
    // Moves the window but keeps its size, which is fixed.
    cure.setGeometry(QRect(QPoint(40, 60), cure.size()));
    cure.DirectoryList().SetDirectory(base);
    program.file_list_window().show();
    // Its frame lies whole on the 800 x 600 screen: a restore keeps it.
    program.file_list_window().setGeometry(400, 100, 300, 350);
    // A log line opens the log window, so it can be placed afterwards.
    State().LogLine("stays open");
    program.log_window().setGeometry(120, 420, 500, 200);
    cure.close();  // the close box
    // Stores what is still open. The places are read from the settings only after this.
    EndProgram();
  }
  EXPECT_EQ(ApplicationKey::Read({}, "Drive"), "/");
  EXPECT_EQ(ApplicationKey::Read({}, "Directory"), base);
  const QString ppi =
      QString::number(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
  // NormPos holds left, top, right and bottom, not width and height, so the right edge is 40 plus
  // the window's width.
  const std::pair<const char*, QString> tcure[] = {
      {"Flags", "0"},
      {"ShowCmd", "1"},
      {"PixelsPerInch", ppi},
      {"MinMaxPos", "-1,-1,-1,-1"},
      {"NormPos", QStringLiteral("40,60,%1,%2")
                      .arg(40 + TCure::kClientWidth)
                      .arg(60 + TCure::kClientHeight + GradientCaption::kHeight)},
      {"Visible", "0"},  // saved as it was closed
  };
  for (const auto& [name, value] : tcure)
    EXPECT_EQ(ApplicationKey::Read("TCure", name), value) << name;
  // A placement is stored twice, under the plain name and under the name with the screen's size.
  EXPECT_EQ(ApplicationKey::Read("TCure", "MinMaxPos" + ScreenSize()), "-1,-1,-1,-1");
  // From the geometry 400, 100, 300, 350: right is 400 + 300 = 700 and bottom is 100 + 350 = 450.
  EXPECT_EQ(ApplicationKey::Read("List", "NormPos"), "400,100,700,450");
  EXPECT_EQ(ApplicationKey::Read("List", "NormPos" + ScreenSize()), "400,100,700,450");
  EXPECT_EQ(ApplicationKey::Read("List", "Visible"), "1");  // saved as the program ended
  EXPECT_EQ(ApplicationKey::Read("Log", "NormPos"), "120,420,620,620");
  EXPECT_EQ(ApplicationKey::Read("Log", "Visible"), "1");

  // Leaves the base, so that finding it again below can only come from the settings.
  QDir::setCurrent(QDir::rootPath());
  QtProgram& program = StartProgram();
  EXPECT_EQ(program.main_window().geometry().topLeft(), QPoint(40, 60));
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), base);
  EXPECT_EQ(QDir::currentPath(), base);
  program.file_list_window().show();
  // The stored edges turn back into the same width and height: 700 - 400 = 300 and 450 - 100 =
  // 350.
  EXPECT_EQ(program.file_list_window().geometry(), QRect(400, 100, 300, 350));
  State().LogLine("shown again");
  EXPECT_EQ(program.log_window().geometry(), QRect(120, 420, 500, 200));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(UiTest, ClosingTheMainWindowEndsTheEventLoop) {
  QtProgram& program = StartProgram();
  // Queued, so the click happens inside the event loop. A direct click would come before Exec()
  // and have no loop to end.
  QMetaObject::invokeMethod(
      &program.main_window(), [&program] { program.main_window().FinishButton().click(); },
      Qt::QueuedConnection);
  EXPECT_EQ(program.Exec(), 0);
  EXPECT_FALSE(program.main_window().isVisible());
  // A later pause still waits: nothing of the ended loop lingers.
  QElapsedTimer elapsed;
  elapsed.start();
  EndProgram();
  StartupOptions options = QuietOptions();
  options.pause_ms = kShortPauseMs;
  StartProgram(options);
  EXPECT_GE(elapsed.elapsed(), kShortPauseMs);
}

TEST_F(UiTest, PlacementStoredAtAnotherResolutionIsNotApplied) {
  // A density of 1 does not match the screen, so the stored place is ignored as a whole: neither
  // its corner nor its size of 300 x 350 is used.
  ApplicationKey::WriteAll("List", {{"PixelsPerInch", "1"}, {"NormPos", "500,100,800,450"}});
  QtProgram& program = StartProgram();
  program.file_list_window().show();
  EXPECT_EQ(program.file_list_window().size(), QSize(246, 299));
  EXPECT_NE(program.file_list_window().geometry().topLeft(), QPoint(500, 100));
}

TEST_F(UiTest, AStoredDirectoryThatIsGoneGivesOneErrorBoxAndStartUpGoesOn) {
  // The parent exists but this directory is not created, so restoring it must fail.
  const QString gone = QString::fromStdString(BasePath()) + "/gone";
  ApplicationKey::Write({}, "Directory", gone);
  // Makes the outcome known: when the stored directory fails, the list is expected to stand at the
  // process's current one.
  QDir::setCurrent(QString::fromStdString(BasePath()));
  QtProgram& program = StartProgram();

  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes_[0].title, ApplicationTitle());
  EXPECT_EQ(boxes_[0].text, gone + ": File not found.");
  EXPECT_TRUE(program.main_window().isVisible());
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), QString::fromStdString(BasePath()));
}

TEST_F(UiTest, AStoredDirectoryThatIsGoneTakesTheSplashDownBeforeItsBox) {
  QLibrary library(QStringLiteral(TALVIK_STOP_ONLY_LIBRARY));
  ASSERT_TRUE(library.load());
  using Calls = int (*)();
  const auto calls = reinterpret_cast<Calls>(library.resolve("StopLogoCalls"));
  ASSERT_NE(calls, nullptr);
  // Taken once for all rounds, so the last check can demand a single call over the whole test.
  const int before = calls();
  // The splash libraries to start with, and whether each shows a splash.
  std::vector<std::pair<QString, bool>> libraries = {
      {QStringLiteral(TALVIK_STOP_ONLY_LIBRARY), false}};
#ifdef TALVIK_SPLASH_LIBRARY
  libraries.emplace_back(QStringLiteral(TALVIK_SPLASH_LIBRARY), true);
#endif
  for (const auto& [candidate, shows_splash] : libraries) {
    EndProgram();  // which stores the directory it ended on
    // Has to follow EndProgram, which would overwrite it with its own directory.
    ApplicationKey::Write({}, "Directory", QString::fromStdString(BasePath()) + "/gone");
    // These starting values fail the checks below, so a box that did not appear cannot pass for a
    // good result.
    int boxes = 0;
    int stops_at_box = -1;
    bool splash_at_box = true;
    // Looks at the state at the very moment the box would open; after StartProgram it could not be
    // told whether the splash went before the box or after it.
    Modal::SetHook([&](QDialog& dialog) {
      if (qobject_cast<QMessageBox*>(&dialog) != nullptr) {
        ++boxes;
        stops_at_box = calls() - before;
        splash_at_box = SplashVisible();
      }
      return 0;
    });
    StartupOptions options = QuietOptions();
    options.pause_ms = kShortPauseMs;
    options.splash_candidates = {candidate};
    QtProgram& program = StartProgram(options);

    EXPECT_EQ(boxes, 1) << candidate.toStdString();
    EXPECT_FALSE(splash_at_box) << candidate.toStdString();
    // The counter belongs to the library with StopLogo alone, so it says something only in that
    // library's round.
    if (!shows_splash) {
      EXPECT_EQ(stops_at_box, 1);
    }
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(program.main_window().isVisible());
  }
  EXPECT_EQ(calls() - before, 1);  // once, before the box, not again after a pause
}

TEST_F(UiTest, ABaseChosenInTheQuickSearchBecomesTheDirectory) {
  const QString base = QString::fromStdString(BasePath());
  StartupOptions options = QuietOptions();
  // Stands in for the dialog and returns its answer as a path, so no registry is needed here.
  options.quick_search = [base] { return std::optional<QString>(base); };
  QtProgram& program = StartProgram(options);
  EXPECT_EQ(program.main_window().ChosenBasePath(), base);
  EXPECT_EQ(program.main_window().DirectoryList().Directory(), base);
  EXPECT_EQ(QDir::currentPath(), base);
}

}  // namespace
}  // namespace talvik::ui::qt
