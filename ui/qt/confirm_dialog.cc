#include "ui/qt/confirm_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "engine/working_state.h"
#include "ui/common/colours.h"
#include "ui/qt/app_info.h"
#include "ui/qt/design_font.h"
#include "ui/qt/events.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/modal.h"
#include "ui/qt/tray_animation.h"

namespace talvik::ui {
namespace {

constexpr int kTop = GradientCaption::kHeight;
constexpr int kButtonHeight = 25;

// A bold label at its designed place, widened when the font needs more room
// than the design gave it.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QRect place, int points,
                  const QColor* colour) {
  auto* label = new QLabel(DisplayText(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setFont(DesignFont(points, true));
  if (colour != nullptr) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, *colour);
    label->setPalette(palette);
  }
  const QSize needed = label->sizeHint();
  place.setWidth(std::max(place.width(), needed.width()));
  place.setHeight(std::max(place.height(), needed.height()));
  place.translate(0, kTop);
  label->setGeometry(place);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        QStyle::StandardPixmap picture, QRect place) {
  auto* button = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);  // Enter presses the focused button
  button->setDefault(false);
  button->setGeometry(place);
  return button;
}

}  // namespace

TfConfirm::TfConfirm(WorkingState& state, TrayHook tray) : state_(state), tray_(std::move(tray)) {
  setObjectName(QStringLiteral("fConfirm"));
  setWindowTitle(QString::fromUtf8(Design::kCaption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DesignFont());

  auto* caption = new GradientCaption(*this);
  caption->setGeometry(0, 0, kClientWidth, GradientCaption::kHeight);

  const QColor maroon(common::kMaroon.red, common::kMaroon.green, common::kMaroon.blue);
  heading_ = MakeLabel(this, "Label3", Design::kAttention, QRect(132, 8, 90, 20), 12, nullptr);
  advice_ = MakeLabel(this, "Label1", Design::kBackupAdvice, QRect(12, 40, 343, 39), 8, &maroon);
  how_to_go_on_ = MakeLabel(this, "Label2", Design::kHowToGoOn, QRect(8, 92, 330, 39), 8, nullptr);

  int width = kClientWidth;
  for (const QLabel* label : {heading_, advice_, how_to_go_on_}) {
    width = std::max(width, label->geometry().right() + 1 + 8);
  }

  // "Сохранить копию" has a row of its own between the texts and the
  // panel, right-aligned with "Отменить"; the dialog grows only when the
  // texts leave no room for it.
  const int texts_bottom = how_to_go_on_->geometry().bottom() + 1;
  const int panel_top =
      std::max(kTop + kClientHeight - Design::kPanelHeight, texts_bottom + kButtonHeight);
  auto* button_panel = new QWidget(this);
  button_panel->setObjectName(QStringLiteral("Panel1"));
  button_panel->setGeometry(0, panel_top, width, Design::kPanelHeight);
  continue_ = MakeButton(button_panel, "BitBtn1", QString::fromUtf8(Design::kContinueCaption),
                         QStyle::SP_DialogApplyButton, QRect(16, 8, 105, 25));
  explorer_ = MakeButton(button_panel, "BitBtn3", QString::fromUtf8(Design::kExplorerCaption),
                         QStyle::SP_DirOpenIcon, QRect(144, 8, 85, 25));
  cancel_ = MakeButton(button_panel, "BitBtn2", QString::fromUtf8(Design::kCancelCaption),
                       QStyle::SP_DialogCancelButton, QRect(248, 8, 101, 25));
  save_copy_ = MakeButton(this, "BitBtn4", QString::fromUtf8(Design::kSaveCopyCaption),
                          QStyle::SP_DialogSaveButton, QRect());
  const int copy_width = std::max(cancel_->width(), save_copy_->sizeHint().width());
  save_copy_->setGeometry(width - 16 - copy_width, texts_bottom, copy_width, kButtonHeight);
  setTabOrder(continue_, cancel_);
  setTabOrder(cancel_, explorer_);
  setTabOrder(explorer_, save_copy_);
  connect(continue_, &QPushButton::clicked, this, [this] { done(common::kContinueResult); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(common::kCancelResult); });
  connect(explorer_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { BitBtn3Click(); }); });
  connect(save_copy_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { SaveCopyClick(); }); });
  focused_ = continue_;

  setFixedSize(width, panel_top + Design::kPanelHeight);
  launcher_ = [](const QString& program, const QStringList& arguments) {
    QProcess::startDetached(program, arguments);
  };
}

ConfirmAnswer TfConfirm::Ask() {
  setResult(0);
  return common::AnswerOf(Modal::Run(*this, common::kCancelResult));
}

void TfConfirm::BitBtn3Click() {
  const common::Command command = common::ExplorerCommand(state_.BaseDirectory);
  QStringList arguments;
  for (const std::string& argument : command.arguments) {
    arguments << QString::fromStdString(argument);
  }
  launcher_(QString::fromStdString(command.program), arguments);
}

void TfConfirm::SaveCopyClick() {
  if (const std::optional<ConfirmAnswer> answer = common::SaveCopyClick(state_, *this, Busy())) {
    done(common::ResultOf(*answer));
  }
}

bool TfConfirm::TrayAnimated() const {
  const TrayAnimation* tray = tray_ ? tray_() : nullptr;
  return tray != nullptr && tray->Animated();
}

void TfConfirm::SetTrayAnimated(bool on) {
  if (TrayAnimation* tray = tray_ ? tray_() : nullptr) tray->SetAnimated(on);
}

void TfConfirm::ShowErrorBox(const std::string& message) {
  ui::ShowErrorBox(QString::fromStdString(message));
}

void TfConfirm::done(int result) {
  if (auto* button = qobject_cast<QPushButton*>(focusWidget())) focused_ = button;
  QDialog::done(result);
}

// Esc and the close box both end here; only the close box answers.
void TfConfirm::reject() { done(common::kCancelResult); }

void TfConfirm::showEvent(QShowEvent* event) {
  if (!placed_) {
    // Centred the first time; afterwards where the user left it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      move(screen->availableGeometry().center() - rect().center());
    }
    placed_ = true;
  }
  focused_->setFocus(Qt::OtherFocusReason);
  QDialog::showEvent(event);
}

void TfConfirm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace talvik::ui
