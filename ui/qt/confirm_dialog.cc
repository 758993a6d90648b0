/*
 * Builds the confirmation dialog, places its parts by the shared layout rules and turns clicks
 * into an answer. Continue, cancel and the close box end in done(), as does a successful copy, and
 * Ask() translates the dialog's result into a ConfirmAnswer. The object can be shown repeatedly:
 * focused_ and placed_ carry the focused button and the window's position from one showing to the
 * next. The copy itself runs in shared code, which calls back through the SaveCopyPort methods for
 * the tray and the error box.
 */
#include "ui/qt/confirm_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>

#include "engine/error.h"
#include "engine/working_state.h"
#include "ui/common/colours.h"
#include "ui/common/window_layout.h"
#include "ui/qt/app_info.h"
#include "ui/qt/design_font.h"
#include "ui/qt/events.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/layout_geometry.h"
#include "ui/qt/modal.h"
#include "ui/qt/tray_animation.h"

namespace talvik::ui::qt {
namespace {

// A bold label of `points`, its place given later.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int points,
                  const QColor* colour) {
  auto* label = new QLabel(DisplayText(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setFont(DesignFont(points, true));
  // A null colour leaves the label with the palette it inherits.
  if (colour != nullptr) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, *colour);
    label->setPalette(palette);
  }
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        QStyle::StandardPixmap picture) {
  auto* button = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);  // Enter presses the focused button
  button->setDefault(false);
  return button;
}

}  // namespace

TfConfirm::TfConfirm(WorkingState& state, TrayHook tray) : state_(state), tray_(std::move(tray)) {
  setObjectName(QStringLiteral("fConfirm"));
  setWindowTitle(QString::fromUtf8(Design::kCaption));
  // CustomizeWindowHint switches off the default title bar hints, so the window gets just the
  // title, system menu and close box named here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DesignFont());

  auto* caption = new GradientCaption(*this);

  const QColor maroon = ToQColor(common::kMaroon);
  heading_ = MakeLabel(this, "Label3", Design::kAttention, 12, nullptr);
  advice_ = MakeLabel(this, "Label1", Design::kBackupAdvice, 8, &maroon);
  how_to_go_on_ = MakeLabel(this, "Label2", Design::kHowToGoOn, 8, nullptr);
  auto* button_panel = new QWidget(this);
  button_panel->setObjectName(QStringLiteral("Panel1"));
  continue_ = MakeButton(button_panel, "BitBtn1", QString::fromUtf8(Design::kContinueCaption),
                         QStyle::SP_DialogApplyButton);
  explorer_ = MakeButton(button_panel, "BitBtn3", QString::fromUtf8(Design::kExplorerCaption),
                         QStyle::SP_DirOpenIcon);
  cancel_ = MakeButton(button_panel, "BitBtn2", QString::fromUtf8(Design::kCancelCaption),
                       QStyle::SP_DialogCancelButton);
  save_copy_ = MakeButton(this, "BitBtn4", QString::fromUtf8(Design::kSaveCopyCaption),
                          QStyle::SP_DialogSaveButton);

  // The layout depends on the size hints, so it can be worked out only after the texts and fonts
  // of the labels and the copy button are set.
  const common::ConfirmPlaces places =
      common::ConfirmLayout(SizeOf(heading_->sizeHint()), SizeOf(advice_->sizeHint()),
                            SizeOf(how_to_go_on_->sizeHint()), save_copy_->sizeHint().width());
  caption->setGeometry(ToQRect(places.band));
  heading_->setGeometry(ToQRect(places.heading));
  advice_->setGeometry(ToQRect(places.advice));
  how_to_go_on_->setGeometry(ToQRect(places.how_to_go_on));
  button_panel->setGeometry(ToQRect(places.panel));
  // The panel's buttons in its own coordinates.
  const int panel_top = places.panel.top;
  // Only the top is subtracted, which relies on the panel starting at the dialog's left edge. With
  // a panel top of 200, a button placed at 210 in the dialog goes to 10 in the panel.
  continue_->setGeometry(ToQRect(places.continue_button.Moved(0, -panel_top)));
  explorer_->setGeometry(ToQRect(places.explorer.Moved(0, -panel_top)));
  cancel_->setGeometry(ToQRect(places.cancel.Moved(0, -panel_top)));
  save_copy_->setGeometry(ToQRect(places.save_copy));
  // Without these calls Tab would follow the order of creation, which puts explorer_ before
  // cancel_.
  setTabOrder(continue_, cancel_);
  setTabOrder(cancel_, explorer_);
  setTabOrder(explorer_, save_copy_);
  connect(continue_, &QPushButton::clicked, this, [this] { done(common::kContinueResult); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(common::kCancelResult); });
  // BitBtn3Click can throw, and Qt does not support exceptions leaving a slot, so this click and
  // the copy's go through RunHandler.
  connect(explorer_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { BitBtn3Click(); }); });
  connect(save_copy_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { SaveCopyClick(); }); });
  // The first showing starts on the continue button; later ones start on the button done()
  // remembered.
  focused_ = continue_;

  setFixedSize(ToQSize(places.client));
  launcher_ = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
}

ConfirmAnswer TfConfirm::Ask() {
  // Clears the result an earlier showing left behind.
  setResult(0);
  return common::AnswerOf(Modal::Run(*this, common::kCancelResult));
}

void TfConfirm::BitBtn3Click() {
  const common::Command command = common::ExplorerCommand(state_.BaseDirectory);
  QStringList arguments;
  for (const std::string& argument : command.arguments) {
    arguments << QString::fromStdString(argument);
  }
  // Each argument stays a separate list element, so a directory with spaces in its name arrives
  // whole. A false return means the program could not be started; later failures of a detached
  // program are not seen here.
  if (!launcher_(QString::fromStdString(command.program), arguments)) {
    throw Error(common::kNoFileManagerText + command.program);
  }
}

void TfConfirm::SaveCopyClick() {
  // No answer means the dialog has to stay open, so done() is called only when there is one.
  if (const std::optional<ConfirmAnswer> answer =
          common::OnSaveCopyClicked(state_, *this, Busy())) {
    done(common::ResultOf(*answer));
  }
}

bool TfConfirm::TrayAnimated() const {
  // The hook is asked anew each time, because the tray may come into being after this dialog. An
  // empty hook must not be called, and a null tray counts as not animated.
  const TrayAnimation* tray = tray_ ? tray_() : nullptr;
  return tray != nullptr && tray->Animated();
}

void TfConfirm::SetTrayAnimated(bool on) {
  if (TrayAnimation* tray = tray_ ? tray_() : nullptr) tray->SetAnimated(on);
}

void TfConfirm::ShowErrorBox(const std::string& message) {
  // The qt:: prefix reaches the free function; the plain name would find this method.
  qt::ShowErrorBox(QString::fromStdString(message));
}

void TfConfirm::done(int result) {
  // Must be read before QDialog::done hides the dialog. When the focus is on no button, the cast
  // gives null and the earlier choice stays.
  if (auto* button = qobject_cast<QPushButton*>(focusWidget())) focused_ = button;
  QDialog::done(result);
}

// Esc and the close box both end here; only the close box answers.
void TfConfirm::reject() { done(common::kCancelResult); }

void TfConfirm::showEvent(QShowEvent* event) {
  if (!placed_) {
    // Centred the first time; afterwards where the user left it.
    CentreOnWorkArea(*this);
    placed_ = true;
  }
  // Applies to each showing, so a second question opens with the focus on the button that was used
  // last.
  focused_->setFocus(Qt::OtherFocusReason);
  QDialog::showEvent(event);
}

void TfConfirm::keyPressEvent(QKeyEvent* event) {
  // QDialog would answer plain Esc with reject(), which here means cancel. Accepting the event
  // also stops it from travelling on to a parent widget.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace talvik::ui::qt
