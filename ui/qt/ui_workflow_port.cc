/*
 * Carries out the workflow's cursor and event requests through the application-wide Qt calls.
 */
#include "ui/qt/ui_workflow_port.h"

#include <QApplication>
#include <QCursor>

#include "ui/qt/modal.h"

namespace talvik::ui {

UiWorkflowPort::UiWorkflowPort() : DesktopWorkflowPort(MessageBoxes()) {}

// Override cursors stack, so each call needs its own RestoreCursor().
void UiWorkflowPort::BeginBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void UiWorkflowPort::RestoreCursor() { QApplication::restoreOverrideCursor(); }

void UiWorkflowPort::DispatchPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace talvik::ui
