/*
 * Lets the shared placement rules read and move a Qt widget. Rectangles are those of the client
 * area, without the frame, both when read and when applied; the frame is reported separately.
 * Since a window has no frame of its own until it is on screen, the last one seen is shared by all
 * windows, and an event filter tells the rules once the real one is known.
 */
#include "ui/qt/form_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/qt/application_key.h"

namespace talvik::ui::qt {
namespace {

// The frame of the window last seen framed: every window of the program
// gets the same from the window manager.
common::FrameMargins& LastFrame() {
  static common::FrameMargins frame;
  return frame;
}

// All zeros stand for "not framed yet": no native window, or a hidden one.
common::FrameMargins OwnFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (handle == nullptr || !window.isVisible()) return {};
  const QMargins margins = handle->frameMargins();
  return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

}  // namespace

common::Screen WidgetPlacementWindow::CurrentScreen() const {
  const QScreen* screen = window_.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize();
  // With no screen at all the result is 96 dots per inch and a size of -1 by -1, the value of a
  // default QSize.
  return {screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96, size.width(),
          size.height()};
}

std::vector<common::Rect> WidgetPlacementWindow::WorkAreas() const {
  std::vector<common::Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    areas.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  return areas;
}

common::ShowCmd WidgetPlacementWindow::CurrentShowCmd() const {
  // Qt's window states can be combined, so a maximized window that is then minimized counts as
  // minimized.
  if (window_.isMinimized()) return common::ShowCmd::kMinimized;
  if (window_.isMaximized()) return common::ShowCmd::kMaximized;
  return common::ShowCmd::kNormal;
}

common::Rect WidgetPlacementWindow::NormalRect() const {
  const QRect normal = window_.isMaximized() || window_.isMinimized() ? window_.normalGeometry()
                                                                      : window_.geometry();
  return {normal.left(), normal.top(), normal.width(), normal.height()};
}

void WidgetPlacementWindow::MoveTo(int left, int top) {
  // setGeometry places the client area, matching what NormalRect reads; QWidget::move would place
  // the frame's corner and shift the window by the frame's width and title bar.
  window_.setGeometry(QRect(QPoint(left, top), window_.size()));
}

void WidgetPlacementWindow::SetNormalRect(const common::Rect& rect) {
  window_.setGeometry(QRect(rect.left, rect.top, rect.width, rect.height));
}

common::FrameMargins WidgetPlacementWindow::Frame() const {
  const common::FrameMargins own = OwnFrame(window_);
  if (own == common::FrameMargins{}) return LastFrame();
  LastFrame() = own;
  return own;
}

void WidgetPlacementWindow::Maximize() {
  window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
}

// The widget adapter is the first base, so it is already built when the rules receive a reference
// to it. The watch is a member and comes last, so its filter finds the rules complete.
WidgetFormPlacement::WidgetFormPlacement(QWidget& window, const char* section, Sizing sizing)
    : WidgetPlacementWindow(window),
      common::PlacementRules(ApplicationKey::Store(), static_cast<WidgetPlacementWindow&>(*this),
                             section, sizing),
      frame_watch_(*this, window) {}

WidgetFormPlacement::FrameWatch::FrameWatch(WidgetFormPlacement& placement, QWidget& window)
    : placement_(placement), window_(window) {
  window_.installEventFilter(this);
}

bool WidgetFormPlacement::FrameWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
    const common::FrameMargins frame = OwnFrame(window_);
    if (!(frame == seen_)) {
      // Stored before the rules are told: if they move the window, the Move event that follows
      // finds the same frame and stops here instead of calling them again.
      seen_ = frame;
      if (!(frame == common::FrameMargins{})) placement_.FrameDrawn();
    }
  }
  return false;
}

}  // namespace talvik::ui::qt
