#pragma once

// A push button with its picture on the left and a left-aligned caption of
// one or more lines beside it, and a hand-pointer cursor, that never takes
// the keyboard focus: the buttons of the file list window.

#include <QPushButton>

namespace talvik::ui::qt {

class SpeedButton : public QPushButton {
 public:
  // `caption` may break its lines with "\r\n" or "\r".
  SpeedButton(const QIcon& icon, const QString& caption, QWidget* parent);

  // The caption as given, line breaks as they were written.
  const QString& caption() const { return caption_; }
  void SetCaption(const QString& caption);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace talvik::ui::qt
