#pragma once

// The painted caption band at the top of a window: the window's caption in
// white bold on a navy-to-blue gradient, the same whether the window is
// active or not. It follows the window's title.

#include <QWidget>

namespace talvik::ui {

class GradientCaption : public QWidget {
 public:
  static constexpr int kHeight = 20;

  // Shows `window`'s title and keeps showing it when the title changes.
  explicit GradientCaption(QWidget& window);

  QString text() const;
  // Where a caption too long for the band loses letters; the right end by
  // default.
  void SetElideMode(Qt::TextElideMode mode) { elide_mode_ = mode; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  Qt::TextElideMode elide_mode_ = Qt::ElideRight;
};

}  // namespace talvik::ui
