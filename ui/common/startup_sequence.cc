/*
 * Drives the program's windows through the port from splash to teardown. Start hooks the working
 * state's callbacks to the port, Exec runs the event loop unless the modal gate reports the main
 * window closed, and End unhooks and destroys.
 */
#include "ui/common/startup_sequence.h"

#include "engine/working_state.h"
#include "ui/common/desktop_port.h"
#include "ui/common/handlers.h"
#include "ui/common/placement.h"

namespace talvik::ui::common {

void StartupSequence::Start() {
  port_.LoadSplash();
  port_.ShowLogoInfo();
  // Reset before any window exists, so a close during ShowMainWindow is still recorded when Exec
  // asks.
  ModalGate::SetMainWindowClosed(false);
  for (const ProgramWindow window : kCreationOrder) port_.Create(window);
  // Set once all windows exist, so End does its work even if a later step here throws.
  started_ = true;
  port_.ConnectWindows();
  log_listener_ = state_.AddLogListener([this](const std::string& line) { port_.LogLine(line); });
  state_.SetConfirmHandler([this] { return port_.AskConfirmation(); });
  DesktopWorkflowPort& desktop = port_.DesktopPort();
  // The lambda holds a reference to the desktop port, which must therefore live until End clears
  // the listener.
  state_.SetProgressListener(
      [&desktop](int64_t done, int64_t total) { desktop.TableProgress(done, total); });
  port_.ShowMainWindow();
}

int StartupSequence::Exec(const std::function<int()>& event_loop) const {
  if (ModalGate::MainWindowClosed()) return 0;
  return event_loop();
}

void StartupSequence::End() {
  if (!started_) return;
  // Cleared first, so a repeated or nested call returns at once.
  started_ = false;
  for (const PlacedWindow& placed : kPlacedWindows) {
    PlacementRules& placement = port_.PlacementOf(placed.window);
    RunHandler(boxes_, [&placement] { placement.SaveAtProgramEnd(); });
  }
  // The callbacks lead into the windows' port, so they go before the windows do.
  state_.RemoveLogListener(log_listener_);
  state_.SetConfirmHandler(nullptr);
  state_.SetProgressListener(nullptr);
  port_.DisconnectWindows();
  for (auto window = kCreationOrder.rbegin(); window != kCreationOrder.rend(); ++window) {
    port_.Destroy(*window);
  }
}

}  // namespace talvik::ui::common
