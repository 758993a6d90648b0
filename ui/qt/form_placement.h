#pragma once

// The placement of one Qt window in a section of ApplicationKey, by the
// rules of ui/common/placement.h (restored on every showing at the same
// pixels per inch, saved on close and at the end of the program). This
// layer only tells the rules about the widget: its screen, its state and
// normal rectangle, and applies what they restore.

#include <QObject>
#include <QString>

#include "ui/common/placement.h"

class QWidget;

namespace talvik::ui::qt {

// The widget as common::PlacementWindow.
class WidgetPlacementWindow : public common::PlacementWindow {
 public:
  explicit WidgetPlacementWindow(QWidget& window) : window_(window) {}

  // The widget's screen (the primary one until it has its own): its logical
  // dots per inch, rounded, and its size.
  common::Screen CurrentScreen() const override;
  common::ShowCmd CurrentShowCmd() const override;
  common::Rect NormalRect() const override;
  void MoveTo(int left, int top) override;
  void SetNormalRect(const common::Rect& rect) override;
  void Maximize() override;
  std::vector<common::Rect> WorkAreas() const override;
  // The window manager's frame once the window has one; before that, the
  // frame the last framed window had (none on a desktop without frames).
  common::FrameMargins Frame() const override;
  int TitleBarHeight() const override { return Frame().top; }

 private:
  QWidget& window_;
};

class WidgetFormPlacement : private WidgetPlacementWindow, public common::PlacementRules {
 public:
  using Sizing = common::Sizing;

  // Kept in ApplicationKey::Store().
  WidgetFormPlacement(QWidget& window, const char* section, Sizing sizing);

 private:
  // Tells the rules when the window manager has framed the shown window
  // (its frame changed as it moved), so that a frame that reaches past
  // the work area is brought back in.
  class FrameWatch : public QObject {
   public:
    FrameWatch(WidgetFormPlacement& placement, QWidget& window);
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    WidgetFormPlacement& placement_;
    QWidget& window_;
    common::FrameMargins seen_;
  };
  FrameWatch frame_watch_;
};

}  // namespace talvik::ui::qt
