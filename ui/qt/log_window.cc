/*
 * Keeps the results log in a read-only text area that is hidden rather than destroyed. A line
 * enters through LogLine, which hands this window to common::LogLine as a LogView; the private
 * overrides then show the window, append the text and scroll to its end. Placement is restored
 * when the window goes from hidden to visible and saved when a visible window closes.
 */
#include "ui/qt/log_window.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/qt/app_info.h"
#include "ui/qt/design_font.h"
#include "ui/qt/gradient_caption.h"
#include "ui/qt/modal.h"

namespace talvik::ui::qt {

TfLog::TfLog()
    : log_text_(new QPlainTextEdit(this)),
      placement_(*this, common::kLogSection, WidgetFormPlacement::Sizing::kSizeable) {
  setObjectName(QStringLiteral("fLog"));
  setWindowTitle(QString::fromUtf8(common::LogWindowDesign::kCaption));
  setFont(DesignFont());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new GradientCaption(*this));
  log_text_->setObjectName(QStringLiteral("Memo"));
  log_text_->setReadOnly(true);
  // Read-only, yet the keyboard moves through it and selects, as in the
  // platform's read-only memo: Ctrl+Home/End, PgUp/PgDn, the arrows.
  log_text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  log_text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  log_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(log_text_);
  setGeometry(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);
}

void TfLog::LogLine(const std::string& line) { common::LogLine(*this, line); }

void TfLog::ShowLogInFront() {
  show();
  raise();
  activateWindow();
}

void TfLog::AppendLine(const std::string& line) {
  log_text_->appendPlainText(QString::fromStdString(line));
}

void TfLog::ShowLastLine() {
  log_text_->moveCursor(QTextCursor::End);
  log_text_->ensureCursorVisible();
  QScrollBar* bar = log_text_->verticalScrollBar();
  // Sets the bar as well as the cursor, so the view rests at the very bottom.
  bar->setValue(bar->maximum());
}

QStringList TfLog::Lines() const {
  QStringList lines;
  // An empty QTextDocument still holds one empty block, so without this test an empty log would
  // come back as one empty line.
  if (log_text_->document()->isEmpty()) return lines;
  for (QTextBlock block = log_text_->document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

void TfLog::setVisible(bool visible) {
  // A repeated show of a visible window must not move it back to its stored place. RunHandler
  // keeps a failed restore from stopping the show.
  if (visible && !isVisible()) RunHandler([this] { placement_.Restore(); });
  QWidget::setVisible(visible);
}

void TfLog::closeEvent(QCloseEvent* event) {
  // Tested before the accepted close hides the window; closing a hidden one saves nothing.
  if (isVisible()) RunHandler([this] { placement_.SaveOnClose(); });
  event->accept();
}

}  // namespace talvik::ui::qt
