/*
 * Shows the result lines in a read-only text field and comes to the front by itself when a line
 * arrives while it is hidden. The show and close paths restore and save the window's placement.
 */
#include "ui/unit2_log_window.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/app_info.h"
#include "ui/design_font.h"
#include "ui/gradient_caption.h"
#include "ui/modal.h"

namespace talvik::ui {

TfLog::TfLog()
    : memo_(new QPlainTextEdit(this)),
      placement_(*this, QStringLiteral("Log"), FormPlacement::Sizing::kSizeable) {
  setObjectName(QStringLiteral("fLog"));
  setWindowTitle(QStringLiteral("Результаты работы"));
  setFont(DesignFont());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new GradientCaption(*this));
  memo_->setObjectName(QStringLiteral("Memo"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(memo_);
  setGeometry(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);
}

void TfLog::LogLine(const std::string& line) {
  // Only a hidden window is raised and activated; while it is visible, further lines leave the
  // focus alone.
  if (!isVisible()) {
    show();
    raise();
    activateWindow();
  }
  memo_->appendPlainText(QString::fromStdString(line));
}

QStringList TfLog::Lines() const {
  QStringList lines;
  // An empty QTextDocument still holds one block, so without this check an empty log would return
  // one empty string.
  if (memo_->document()->isEmpty()) return lines;
  for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

void TfLog::setVisible(bool visible) {
  // QWidget::show also ends up here. Restore runs only on the change from hidden to visible, so
  // showing a visible window does not move it.
  if (visible && !isVisible()) RunHandler([this] { placement_.Restore(); });
  QWidget::setVisible(visible);
}

void TfLog::closeEvent(QCloseEvent* event) {
  if (isVisible()) RunHandler([this] { placement_.SaveOnClose(); });
  event->accept();
}

}  // namespace talvik::ui
