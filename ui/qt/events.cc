/*
 * Forwards the busy port's calls to Qt's application-wide cursor and event functions, through one
 * stateless object that every caller shares.
 */
#include "ui/qt/events.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

namespace talvik::ui::qt {
namespace {

class QtBusy : public common::BusyPort {
 public:
  void BeginBusyCursor() override { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  // Qt stacks override cursors, so each begin needs its own end before the earlier cursor returns.
  void EndBusyCursor() override { QApplication::restoreOverrideCursor(); }
  void DispatchPendingEvents(Input input) override {
    QCoreApplication::processEvents(input == Input::kHeld ? QEventLoop::ExcludeUserInputEvents
                                                          : QEventLoop::AllEvents);
  }
};

}  // namespace

common::BusyPort& Busy() {
  static QtBusy busy;
  return busy;
}

}  // namespace talvik::ui::qt
