// talvik-screenshots OUT_DIR: renders every window of the desktop program
// offscreen into PNG files under OUT_DIR, on a small generated base, so
// that anyone can look at them without a display. The user's own settings
// and Wine prefix are not touched: everything is kept in temporary
// directories, the registered bases of the quick search in a made-up
// prefix.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/working_state.h"
#include "sample/screenshot_base.h"
#include "ui/common/drive_entries.h"
#include "ui/qt/confirm_dialog.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/header_info_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/quick_search_dialog.h"
#include "ui/qt/speed_button.h"
#include "ui/qt/startup.h"
#include "ui/qt/translations.h"
#include "ui/qt/tray_animation.h"

namespace {

namespace qt = talvik::ui::qt;

QString g_out;
int g_failures = 0;

// `shot` as OUT_DIR/NAME.png.
void SavePicture(const QPixmap& shot, const QString& name) {
  const QString path = g_out + u'/' + name + QStringLiteral(".png");
  if (!shot.save(path)) {
    std::fprintf(stderr, "talvik-screenshots: %s: cannot write\n", qPrintable(path));
    ++g_failures;
    return;
  }
  std::printf("%s (%dx%d)\n", qPrintable(path), shot.width(), shot.height());
}

// The screen with `windows` drawn where they stand, each in its frame as
// the platform reports it, the first at the bottom.
void SaveScreen(std::initializer_list<QWidget*> windows, const QString& name) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QScreen* screen = QGuiApplication::primaryScreen();
  QPixmap shot(screen->geometry().size());
  shot.fill(QColor(0, 128, 128));
  {
    QPainter painter(&shot);
    for (QWidget* window : windows) {
      const QRect frame = window->frameGeometry().translated(-screen->geometry().topLeft());
      painter.fillRect(frame, QColor(96, 96, 96));
      painter.drawPixmap(window->geometry().topLeft() - screen->geometry().topLeft(),
                         window->grab());
    }
  }
  SavePicture(shot, name);
}

// A title bar for the boxes and the quick search, which have no caption
// band of their own: offscreen grabs leave the window frame out.
QPixmap WithTitleBar(QWidget& widget, const QPixmap& body) {
  if (qobject_cast<QMessageBox*>(&widget) == nullptr &&
      dynamic_cast<qt::TfOpenDB*>(&widget) == nullptr) {
    return body;
  }
  constexpr int kBar = 20;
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
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QString path = g_out + u'/' + name + QStringLiteral(".png");
  if (!WithTitleBar(widget, widget.grab()).save(path)) {
    std::fprintf(stderr, "talvik-screenshots: %s: cannot write\n", qPrintable(path));
    ++g_failures;
    return;
  }
  std::printf("%s (%dx%d)\n", qPrintable(path), widget.width(), widget.height());
}

// `text` between quotes in user.reg: backslashes and quotes escaped, every
// character above ASCII as \x and four hex digits, as Wine writes them.
QByteArray WineQuoted(const QString& text) {
  QByteArray out = "\"";
  for (const QChar c : text) {
    if (c.unicode() > 127) {
      out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QChar(u'0')).toLatin1();
    } else {
      if (c == u'\\' || c == u'"') out += '\\';
      out += static_cast<char>(c.unicode());
    }
  }
  return out + "\"";
}

// A Wine prefix with drive C in it and drive Z at the root, registering
// `base` and two bases on drive C for the quick search.
bool MakeWinePrefix(const QString& prefix, const QString& base) {
  QDir dir(prefix);
  if (!dir.mkpath(QStringLiteral("dosdevices")) ||
      !dir.mkpath(QStringLiteral("drive_c/1C/Зарплата")) ||
      !dir.mkpath(QStringLiteral("drive_c/1C/Торговля")) ||
      !QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")) ||
      !QFile::link(QStringLiteral("/"), prefix + QStringLiteral("/dosdevices/z:"))) {
    return false;
  }
  const QString base_on_z = QStringLiteral("Z:") + QString(base).replace(u'/', u'\\');
  QByteArray reg =
      "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
      "#arch=win32\n\n[Software\\\\1C\\\\1Cv7\\\\7.5\\\\Titles] 1700000000\n";
  reg += WineQuoted(QStringLiteral("C:\\1C\\Торговля")) + "=" +
         WineQuoted(QStringLiteral("Торговля и склад 7.5")) + "\n";
  reg += "\n[Software\\\\1C\\\\1Cv7\\\\Titles] 1700000000\n";
  reg += WineQuoted(QStringLiteral("C:\\1C\\Зарплата")) + "=" +
         WineQuoted(QStringLiteral("Зарплата и кадры")) + "\n";
  reg +=
      WineQuoted(base_on_z) + "=" + WineQuoted(QStringLiteral("ООО «Гримбол»: бухгалтерия")) + "\n";
  QFile file(prefix + QStringLiteral("/user.reg"));
  return file.open(QIODevice::WriteOnly) && file.write(reg) == reg.size();
}

// `window` with `popup` (a top-level widget of its own, such as an open
// list or a tip) drawn over it where it stands on the screen.
void SaveWithPopup(QWidget& window, QWidget& popup, const QString& name) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QPixmap body = window.grab();
  const QPixmap over = popup.grab();
  const QPoint at = popup.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
  QPixmap shot(std::max(body.width(), at.x() + over.width()),
               std::max(body.height(), at.y() + over.height()));
  shot.fill(Qt::white);
  {
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, body);
    painter.drawPixmap(at, over);
  }
  SavePicture(shot, name);
}

// The tip that QToolTip shows, once it is up.
QWidget* ShownToolTip() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvik-screenshots OUT_DIR\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("talvik"));
  qt::InstallRussianTranslations(app);
  g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(g_out);

  QTemporaryDir settings;
  QTemporaryDir base_parent;
  QTemporaryDir places;  // a home with its Wine prefix, and mounted disks
  if (!settings.isValid() || !base_parent.isValid() || !places.isValid()) {
    std::fprintf(stderr, "talvik-screenshots: cannot create a temporary directory\n");
    return 1;
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  const QString base = base_parent.path() + QStringLiteral("/Бухгалтерия 2003");
  QDir().mkpath(base);
  QDir().mkpath(base + QStringLiteral("/ExtForms"));
  QDir().mkpath(base + QStringLiteral("/NEW_STRU"));
  talvik::sample::WriteScreenshotBase(base.toStdString() + "/");
  const QString home = places.path() + QStringLiteral("/home/ann");
  const QString wine_prefix = home + QStringLiteral("/.wine");
  QDir(places.path()).mkpath(QStringLiteral("media/ann/FLASH-1C"));
  QDir(places.path()).mkpath(QStringLiteral("mnt/archive"));
  if (!MakeWinePrefix(wine_prefix, base) ||
      !QFile::link(places.path() + QStringLiteral("/mnt/archive"),
                   wine_prefix + QStringLiteral("/dosdevices/d:"))) {
    std::fprintf(stderr, "talvik-screenshots: cannot make the Wine prefix\n");
    return 1;
  }
  qputenv("WINEPREFIX", QFile::encodeName(wine_prefix));

  // Boxes and dialogs are photographed as they come, then answered.
  qt::Modal::SetHook([&base](QDialog& dialog) {
    dialog.show();
    if (auto* quick_search = dynamic_cast<qt::TfOpenDB*>(&dialog)) {
      Save(dialog, QStringLiteral("quick_search"));
      for (int row = 0; row < quick_search->BaseCount(); ++row) {
        if (QString::fromStdString(quick_search->Parameters(row).Path) == base) {
          quick_search->BaseList().setCurrentRow(row);
        }
      }
      Save(dialog, QStringLiteral("quick_search_selected"));
      quick_search->ChooseButton().click();
      return dialog.result();
    }
    if (auto* confirm = dynamic_cast<qt::TfConfirm*>(&dialog)) {
      Save(dialog, QStringLiteral("confirm_dialog"));
      confirm->ContinueButton().click();
      return dialog.result();
    }
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    QString name = QStringLiteral("message_box");
    if (box != nullptr && box->icon() == QMessageBox::Warning) name = QStringLiteral("warning_box");
    if (box != nullptr && box->icon() == QMessageBox::Critical) name = QStringLiteral("error_box");
    Save(dialog, name);
    dialog.hide();
    return static_cast<int>(QMessageBox::Ok);
  });

  qt::StartupOptions options;
  options.pause_ms = 0;
  const std::string places_root = places.path().toStdString();
  options.drive_roots = talvik::ui::common::DriveRoots{
      home.toStdString(),
      wine_prefix.toStdString(),
      {places_root + "/media", places_root + "/media/ann", places_root + "/mnt"}};
  options.during_pause = [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QStringLiteral("TalvikxSplash") && widget->isVisible()) {
        Save(*widget, QStringLiteral("splash"));
      }
    }
  };
  {
    talvik::WorkingState state;
    qt::QtProgram program(state, options);
    program.Start();
    qt::TCure& cure = program.main_window();
    // The quick search chose the base.
    Save(cure, QStringLiteral("main_window"));
    // The drive selector opened: the root, home, the Wine drives, mounts.
    cure.DriveSelector().showPopup();
    SaveWithPopup(cure, *cure.DriveSelector().view()->window(), QStringLiteral("drive_box"));
    cure.DriveSelector().hidePopup();

    cure.CheckButton().click();  // check run: the warning box, then the file list
    qt::TfFileList& list = program.file_list_window();
    list.TableList().setCurrentIndex(list.model().index(1, 0));
    list.HeaderButton().click();  // the header of a table without its end mark
    qt::TfHeaderInfo& header = program.header_window();
    Save(header, QStringLiteral("header_window"));
    list.TableList().setCurrentIndex(list.model().index(4, 0));  // fragmented
    Save(header, QStringLiteral("header_window_fragmented"));
    Save(list, QStringLiteral("file_list"));
    // The tip over a row: what the scan found of that table.
    {
      QListView& view = list.TableList();
      const QRect row = view.visualRect(list.model().index(1, 0));
      const QPoint at = view.viewport()->mapToGlobal(row.center() + QPoint(0, 4));
      QToolTip::showText(at, list.model().index(1, 0).data(Qt::ToolTipRole).toString(),
                         view.viewport(), row);
      if (QWidget* tip = ShownToolTip()) {
        SaveWithPopup(list, *tip, QStringLiteral("file_list_tooltip"));
      } else {
        std::fprintf(stderr, "talvik-screenshots: the row's tip did not come up\n");
        ++g_failures;
      }
      QToolTip::hideText();
    }

    list.RepairButton().click();  // repair: confirmation, log, reminder
    qt::TfLog& log = program.log_window();
    // The screen of a first start: the four windows where it put them.
    SaveScreen({&cure, &list, &header, &log}, QStringLiteral("first_start"));
    log.resize(log.width() + 160, log.height());
    Save(log, QStringLiteral("log_window"));

    qt::ShowErrorBox(QStringLiteral("Cannot open file ") + base + QStringLiteral("/SC12.DBF"));

    QPixmap strip(qt::TrayAnimation::kFrameCount * (qt::TrayAnimation::kFrameSize + 8) + 8,
                  qt::TrayAnimation::kFrameSize + 16);
    strip.fill(Qt::white);
    {
      QPainter painter(&strip);
      for (int i = 0; i < qt::TrayAnimation::kFrameCount; ++i) {
        painter.drawPixmap(8 + i * (qt::TrayAnimation::kFrameSize + 8), 8,
                           qt::TrayAnimation::DrawFrame(i));
      }
    }
    const QString strip_path = g_out + QStringLiteral("/tray_frames.png");
    if (strip.save(strip_path)) {
      std::printf("%s\n", qPrintable(strip_path));
    } else {
      ++g_failures;
    }
    cure.FinishButton().click();
  }
  qt::Modal::SetHook(nullptr);
  return g_failures == 0 ? 0 : 1;
}
