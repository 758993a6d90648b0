#pragma once

// The painted caption band at the top of a window (CaptionBandDesign of
// ui/common/layout.h): it follows the window's title.

#include <QWidget>

#include "ui/common/layout.h"

namespace talvik::ui::qt {

class GradientCaption : public QWidget {
 public:
  static constexpr int kHeight = common::CaptionBandDesign::kHeight;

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

}  // namespace talvik::ui::qt
