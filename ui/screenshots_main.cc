// talvik-screenshots OUT_DIR: renders every window of the desktop program
// offscreen into PNG files under OUT_DIR, on a small generated base, so
// that anyone can look at them without a display. The user's own settings
// are not touched: everything is kept in a temporary directory.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "sample/dbf_builder.h"
#include "ui/directory_chooser.h"
#include "ui/file_list_model.h"
#include "ui/modal.h"
#include "ui/speed_button.h"
#include "ui/translations.h"
#include "ui/tray_animation.h"
#include "ui/unit1_startup.h"
#include "ui/unit2_log_window.h"
#include "ui/unit3_file_list_window.h"
#include "ui/unit5_confirm_dialog.h"

namespace {

using talvik::sample::TableBuilder;
namespace ui = talvik::ui;

// The absolute output directory; main sets it before the first Save().
QString g_out;
// Counts pictures that could not be written; the run goes on, and main turns a count above zero
// into exit code 1.
int g_failures = 0;

// A title bar for the boxes, which have no caption band of their own:
// offscreen grabs leave the window frame out.
QPixmap WithTitleBar(QWidget& widget, const QPixmap& body) {
  if (qobject_cast<QMessageBox*>(&widget) == nullptr) return body;
  constexpr int kBar = 20;
  // Leaves a one-pixel edge left, right and below, and 20 rows above the body: a 300x100 box
  // becomes 302x121.
  QPixmap framed(body.width() + 2, body.height() + kBar + 1);
  framed.fill(QColor(96, 96, 96));
  QPainter painter(&framed);
  painter.fillRect(QRect(1, 1, body.width(), kBar - 1), QColor(0, 0, 128));
  painter.setPen(Qt::white);
  QFont font = widget.font();
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(7, 1, body.width() - 12, kBar - 1), Qt::AlignLeft | Qt::AlignVCenter,
                   widget.windowTitle());
  painter.drawPixmap(1, kBar, body);
  return framed;
}

void Save(QWidget& widget, const QString& name) {
  widget.ensurePolished();
  // Events are handled in several rounds, since handling one can post another, such as a layout
  // request that leads to a repaint; the grab should come after them.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QString path = g_out + u'/' + name + QStringLiteral(".png");
  if (!WithTitleBar(widget, widget.grab()).save(path)) {
    std::fprintf(stderr, "talvik-screenshots: %s: cannot write\n", qPrintable(path));
    ++g_failures;
    return;
  }
  // The size printed is the widget's own; a message box's file is 2 wider and 21 higher because of
  // the added frame.
  std::printf("%s (%dx%d)\n", qPrintable(path), widget.width(), widget.height());
}

void MakeBase(const QString& dir) {
  const std::string base = dir.toStdString() + "/";
  TableBuilder().WithRecordLength(40).WithRecords(120).WriteTo(base + "SC12.DBF");
  // The count is given as 53 against 50 records, so the two disagree by three.
  TableBuilder().WithRecordLength(32).WithRecords(50).WithCount(53).WriteTo(base + "RG405.DBF");
  TableBuilder().WithRecordLength(24).WithRecords(30).WithoutEofMark().WriteTo(base + "DH1234.DBF");
  TableBuilder().WithRecordLength(24).WithRecords(200).WithEveryDeleted(5).WriteTo(base +
                                                                                   "SC84.DBF");
  TableBuilder().WithRecordLength(16).WithRecords(20).WithDeleted({1, 2, 3}).WriteTo(base +
                                                                                     "1SJOURN.DBF");
  TableBuilder().WithRecordLength(16).WithRecords(5).WriteTo(base + "Справочник.dbf");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvik-screenshots OUT_DIR\n");
    return 2;
  }
  // Has to come before QApplication is constructed, because that is when Qt picks its platform
  // plugin. A value already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("talvik"));
  ui::InstallRussianTranslations(app);
  g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(g_out);

  // Both temporary directories are deleted with their contents when main returns, so they must
  // outlive the program object below.
  QTemporaryDir settings;
  QTemporaryDir base_parent;
  if (!settings.isValid() || !base_parent.isValid()) {
    std::fprintf(stderr, "talvik-screenshots: cannot create a temporary directory\n");
    return 1;
  }
  // Must come before the program is made: a QSettings object that already exists would keep its
  // old path.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  const QString base = base_parent.path() + QStringLiteral("/Бухгалтерия 2003");
  QDir().mkpath(base);
  QDir().mkpath(base + QStringLiteral("/ExtForms"));
  QDir().mkpath(base + QStringLiteral("/NEW_STRU"));
  MakeBase(base);

  // Boxes and dialogs are photographed as they come, then answered.
  ui::Modal::SetHook([](QDialog& dialog) {
    dialog.show();
    if (auto* confirm = dynamic_cast<ui::TfConfirm*>(&dialog)) {
      Save(dialog, QStringLiteral("confirm_dialog"));
      // Answered through its own button, so the dialog's own handling sets the result returned
      // below.
      confirm->BitBtn1().click();
      return dialog.result();
    }
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    // The name depends only on the icon, so boxes of one kind share a file and the last one shown
    // is the picture that remains.
    QString name = QStringLiteral("message_box");
    if (box != nullptr && box->icon() == QMessageBox::Warning) name = QStringLiteral("warning_box");
    if (box != nullptr && box->icon() == QMessageBox::Critical) name = QStringLiteral("error_box");
    Save(dialog, name);
    dialog.hide();
    // Message boxes are answered with Ok whichever buttons they have.
    return static_cast<int>(QMessageBox::Ok);
  });

  ui::StartupOptions options;
  options.pause_ms = 0;
  options.during_pause = [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // The splash is found by object name among the top-level widgets. When none is visible, no
      // picture is written and no failure is counted.
      if (widget->objectName() == QStringLiteral("TalvikxSplash") && widget->isVisible()) {
        Save(*widget, QStringLiteral("splash"));
      }
    }
  };
  {
    // The inner block ends the program while the dialog hook is still set, so a dialog raised
    // during its destruction would be answered too.
    ui::Program program(options);
    program.Start();
    ui::TCure& cure = program.fCure();
    cure.DirectoryListBox1().SetDirectory(base);
    Save(cure, QStringLiteral("main_window"));

    cure.BitBtn1().click();  // check run: the warning box, then the file list
    ui::TfFileList& list = program.fFileList();
    // Row 1 is the second entry, as rows count from 0; it is made current before the picture and
    // the repair click.
    list.ListBox().setCurrentIndex(list.model().index(1, 0));
    Save(list, QStringLiteral("file_list"));

    list.RxSpeedButton2().click();  // repair: confirmation, log, reminder
    ui::TfLog& log = program.fLog();
    // Widened before Save(), which grabs the widget at its current size.
    log.resize(log.width() + 160, log.height());
    Save(log, QStringLiteral("log_window"));

    ui::ShowErrorBox(QStringLiteral("Cannot open file ") + base + QStringLiteral("/SC12.DBF"));

    // Each frame takes its width plus a gap of 8, with 8 more at the left edge. For frames 32
    // wide, frame 2 starts at 8 + 2 * 40 = 88.
    QPixmap strip(ui::TrayAnimation::kFrameCount * (ui::TrayAnimation::kFrameSize + 8) + 8,
                  ui::TrayAnimation::kFrameSize + 16);
    // The frames have transparent backgrounds and a new pixmap's content is undefined, so the
    // strip is filled first.
    strip.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished with the strip before the strip
      // is saved.
      QPainter painter(&strip);
      for (int i = 0; i < ui::TrayAnimation::kFrameCount; ++i) {
        painter.drawPixmap(8 + i * (ui::TrayAnimation::kFrameSize + 8), 8,
                           ui::TrayAnimation::DrawFrame(i));
      }
    }
    const QString strip_path = g_out + QStringLiteral("/tray_frames.png");
    if (strip.save(strip_path)) {
      std::printf("%s\n", qPrintable(strip_path));
    } else {
      ++g_failures;
    }
    cure.BitBtn2().click();
  }
  // Cleared only after the program has been destroyed.
  ui::Modal::SetHook(nullptr);
  // Exit codes: 0 when every picture attempted was written, 1 when a save or a temporary directory
  // failed, 2 for wrong arguments.
  return g_failures == 0 ? 0 : 1;
}
