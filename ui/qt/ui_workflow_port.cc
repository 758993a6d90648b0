#include "ui/qt/ui_workflow_port.h"

#include <QApplication>
#include <QCursor>

#include "ui/qt/app_info.h"
#include "ui/qt/modal.h"
#include "ui/qt/tray_animation.h"

namespace talvik::ui {

void UiWorkflowPort::Attach(TrayAnimation* tray, std::function<void()> show_file_list) {
  tray_ = tray;
  show_file_list_ = std::move(show_file_list);
}

void UiWorkflowPort::BeginBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void UiWorkflowPort::RestoreCursor() { QApplication::restoreOverrideCursor(); }

void UiWorkflowPort::SetTrayAnimated(bool on) {
  if (tray_ != nullptr) tray_->SetAnimated(on);
}

void UiWorkflowPort::DispatchPendingEvents() { QCoreApplication::processEvents(); }

void UiWorkflowPort::ShowWarning(const std::string& text) { ShowWarningBox(DisplayText(text)); }

void UiWorkflowPort::ShowMessage(const std::string& text) { ShowPlainBox(DisplayText(text)); }

void UiWorkflowPort::ShowFileList() {
  if (show_file_list_) show_file_list_();
}

}  // namespace talvik::ui
