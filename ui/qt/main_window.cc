/*
 * Builds the main window's controls and connects them to rules_, which decides what clicks,
 * showing and closing lead to. Calls run both ways: the window forwards its events, and rules_
 * reads and moves the chooser through the private DirectoryChooserPort overrides and runs the
 * first showing through the FirstShowPort ones. A changed directory goes straight from the
 * directory list to the drive box and file list, while a picked drive goes through rules_. A
 * refused close is tried again by a timer. SetFirstShowSteps has to run before FormShow, because
 * Pause, StopLogo and QuickSearch pass over steps that are not set.
 */
#include "ui/qt/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include "engine/working_state.h"
#include "ui/common/layout.h"
#include "ui/common/window_layout.h"
#include "ui/qt/application_key.h"
#include "ui/qt/design_font.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/events.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/layout_geometry.h"
#include "ui/qt/modal.h"

namespace talvik::ui::qt {
namespace {

// A label with its text shadowed below and to the right.
class ShadowLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    using Footer = common::FooterDesign;
    // The shadow goes first so that the text proper covers it where the two overlap.
    painter.setPen(ToQColor(Footer::kShadowColour));
    painter.drawText(area.translated(Footer::kShadowOffset, Footer::kShadowOffset),
                     static_cast<int>(alignment()), text());
    painter.setPen(ToQColor(Footer::kColour));
    painter.drawText(area, static_cast<int>(alignment()), text());
  }
};

}  // namespace

// rules_ receives this window as its chooser port before drive_ and directories_ have been
// created, so the port may be used only once the body has built both.
TCure::TCure(Workflow& workflow, WorkingState& state, const common::DriveRoots& drive_roots)
    : rules_(workflow, state, ApplicationKey::Store(),
             static_cast<common::DirectoryChooserPort&>(*this)),
      placement_(*this, common::kMainWindowSection, WidgetFormPlacement::Sizing::kFixed) {
  setObjectName(QStringLiteral("Cure"));
  // CustomizeWindowHint turns off the default title bar buttons; the ones wanted are listed, with
  // no maximise button because the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(DesignFont());
  close_retry_ = new QTimer(this);
  close_retry_->setInterval(common::MainWindow::kCloseRetryMs);
  // The timer repeats until closeEvent stops it. close() goes through closeEvent again, so a
  // retried close passes the same checks as the first.
  connect(close_retry_, &QTimer::timeout, this, [this] {
    if (rules_.CloseDue()) close();
  });
  // Below a caption band of the window's title.
  auto* caption = new GradientCaption(*this);
  caption->setGeometry(ToQRect(common::CaptionBandRect(kClientWidth)));
  const common::MainWindowPlaces places = common::MainWindowLayout(GradientCaption::kHeight);

  prompt_ = new QLabel(QString::fromUtf8(Design::kPrompt), this);
  prompt_->setObjectName(QStringLiteral("Label1"));
  prompt_->setFont(DesignFont(8, true));
  prompt_->setGeometry(ToQRect(places.prompt));

  drive_ = new DriveComboBox(this, drive_roots);
  drive_->setGeometry(ToQRect(places.drive));
  directories_ = new DirectoryListBox(this);
  directories_->setGeometry(ToQRect(places.directories));
  dbf_files_ = new FileListBox(this);
  dbf_files_->setGeometry(ToQRect(places.files));
  deep_check_ = new QCheckBox(QString::fromUtf8(Design::kDeepCheckCaption), this);
  deep_check_->setObjectName(QStringLiteral("cbDeepCheck"));
  deep_check_->setToolTip(QString::fromUtf8(Design::kDeepCheckTip));
  deep_check_->setGeometry(ToQRect(places.deep_check));
  connect(deep_check_, &QCheckBox::toggled, this,
          [this](bool ticked) { rules_.OnDeepCheckToggled(ticked); });

  check_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                           QString::fromUtf8(Design::kCheckCaption), this);
  check_->setObjectName(QStringLiteral("BitBtn1"));
  check_->setGeometry(ToQRect(places.check));
  finish_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                            QString::fromUtf8(Design::kFinishCaption), this);
  finish_->setObjectName(QStringLiteral("BitBtn2"));
  finish_->setGeometry(ToQRect(places.finish));
  connect(check_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(finish_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  footer_ = new ShadowLabel(QString::fromUtf8(Design::kFooter), this);
  footer_->setObjectName(QStringLiteral("RxLabel1"));
  QFont footer_font = DesignFont(8, true);
  footer_font.setItalic(true);
  footer_->setFont(footer_font);
  footer_->setAlignment(Qt::AlignCenter);
  footer_->setGeometry(ToQRect(places.footer));

  // Each call places its second widget right after its first, so the calls must follow the chain
  // in order: directories, drive, files, deep check, check, finish.
  setTabOrder(directories_, drive_);
  setTabOrder(drive_, dbf_files_);
  setTabOrder(dbf_files_, deep_check_);
  setTabOrder(deep_check_, check_);
  setTabOrder(check_, finish_);

  // Both callbacks are in place before the first SetDirectory below, so a change reported there
  // already reaches the drive box and the file list.
  directories_->on_directory_changed = [this](const QString& directory) {
    drive_->FollowDirectory(directory);
    dbf_files_->ShowDirectory(directory);
  };
  drive_->on_drive_picked = [this](const QString& root) {
    rules_.OnDrivePicked(root.toStdString());
  };
  // The chooser starts on the process's current directory.
  try {
    directories_->SetDirectory(QDir::currentPath());
  } catch (const std::exception&) {
    // Taken when the current directory cannot be set, for instance because it cannot be read. A
    // failure on the root itself is not caught and leaves the constructor.
    directories_->SetDirectory(QDir::rootPath());
  }

  // Drive and directory travel with the placement: these hooks let rules_ restore and save them
  // after the window's own position.
  placement_.on_restored = [this] { FormPlacement1RestorePlacement(); };
  placement_.on_saved = [this] { FormPlacement1SavePlacement(); };
  setFixedSize(ToQSize(places.client));
  FormCreate();
}

void TCure::FormCreate() { setWindowTitle(QString::fromStdString(common::MainWindow::Caption())); }

void TCure::SetFirstShowSteps(FirstShowSteps steps) {
  first_show_ = std::move(steps);
  // Read from first_show_, since steps has already been moved from.
  rules_.SetPauseMs(first_show_.pause_ms);
}

void TCure::FormPlacement1RestorePlacement() { rules_.RestoreDriveAndDirectory(); }

void TCure::FormPlacement1SavePlacement() { rules_.SaveDriveAndDirectory(); }

void TCure::setVisible(bool visible) {
  // Acts only on the change from hidden to visible, and before the base class shows the window, so
  // what the rules restore is in place when it appears.
  if (visible && !isVisible()) {
    rules_.OnShowing(placement_, *this, MessageBoxes());
  }
  QWidget::setVisible(visible);
}

void TCure::FormShow() { rules_.OnFirstShow(*this); }

// Waits `ms` milliseconds while window events keep being dispatched.
void TCure::Pause(int ms) {
  // Runs even for a pause of zero, so a caller that wants no delay still gets its hook.
  if (first_show_.during_pause) first_show_.during_pause();
  // With no time to wait, pending events are dispatched once and no nested loop is started.
  if (ms <= 0) {
    Busy().DispatchPendingEvents(common::BusyPort::Input::kDispatched);
    return;
  }
  // A nested loop rather than a sleep keeps the windows painting and answering. User input is
  // handled too, so handlers, closeEvent among them, can run before Pause returns.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void TCure::StopLogo() {
  if (first_show_.stop_logo) first_show_.stop_logo();
}

// Yields nothing both when no search step is set and when the search chose no base; the caller
// cannot tell the two apart.
std::optional<std::string> TCure::QuickSearch() {
  if (!first_show_.quick_search) return std::nullopt;
  const std::optional<QString> base = first_show_.quick_search();
  if (!base) return std::nullopt;
  return base->toStdString();
}

std::string TCure::Drive() const { return drive_->Drive().toStdString(); }

std::string TCure::DriveRoot() const { return drive_->Root().toStdString(); }

// Returns false for an empty name without asking the drive box.
bool TCure::SetDrive(const std::string& drive) {
  const QString text = QString::fromStdString(drive);
  return !text.isEmpty() && drive_->SetDrive(text);
}

void TCure::FollowDirectory(const std::string& path) {
  drive_->FollowDirectory(QString::fromStdString(path));
}

std::string TCure::Directory() const { return directories_->Directory().toStdString(); }

void TCure::SetDirectory(const std::string& path) {
  directories_->SetDirectory(QString::fromStdString(path));
}

void TCure::BitBtn1Click() {
  // A failure that leaves the check ends in the error box instead of escaping into Qt's event
  // dispatch.
  RunHandler([this] { rules_.OnCheckClicked(); });
}

void TCure::BitBtn2Click() {
  // The rules hear of the finish first, so that work in hand can be told to stop before close()
  // asks whether closing is allowed.
  rules_.OnFinishClicked();
  close();
}

// Outside a QDialog, a push button does not take Enter as a press by default, so the key arrives
// here. It is passed on as a click only for the two buttons and without modifiers; other keys go
// to the base class.
void TCure::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier) {
    QWidget* focus = focusWidget();
    if (focus == check_ || focus == finish_) {
      static_cast<QPushButton*>(focus)->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void TCure::closeEvent(QCloseEvent* event) {
  if (!rules_.OnCloseRequested()) {
    // The work in hand ends first; the window closes then.
    event->ignore();
    // Starting a timer that is already running just restarts its interval, so repeated close
    // attempts do not pile up.
    close_retry_->start();
    return;
  }
  close_retry_->stop();
  // The program ends once control is back in its event loop, and every box
  // or dialog opened from now on answers "cancel" at once.
  rules_.OnClosing(placement_, isVisible(), MessageBoxes());
  event->accept();
  // Outside a running event loop there is nothing to exit. A program that clicks the finish button
  // without calling Exec, as the screenshot tool does, has level 0 here and simply goes on.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace talvik::ui::qt
