#pragma once

// The Qt program's busy cursor (QApplication's override cursor) and event
// pump (QCoreApplication::processEvents), as the ports of ui/common take
// them: one of each for every window and run.

#include "ui/common/busy_port.h"

namespace talvik::ui::qt {

common::BusyPort& Busy();

}  // namespace talvik::ui::qt
