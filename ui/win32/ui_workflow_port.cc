/*
 * Forwards the workflow's cursor and event calls to free functions of this namespace; `win32::`
 * keeps the two same-named members from calling themselves.
 */
#include "ui/win32/ui_workflow_port.h"

#include "ui/win32/busy_cursor.h"
#include "ui/win32/events.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {

UiWorkflowPort::UiWorkflowPort() : DesktopWorkflowPort(MessageBoxes()) {}

void UiWorkflowPort::BeginBusyCursor() { win32::BeginBusyCursor(); }

void UiWorkflowPort::RestoreCursor() { EndBusyCursor(); }

void UiWorkflowPort::DispatchPendingEvents() { win32::DispatchPendingEvents(); }

}  // namespace talvik::ui::win32
