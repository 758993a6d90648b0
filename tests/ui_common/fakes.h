#pragma once

// Stand-ins for the toolkit behind the ports of ui/common: a settings store
// in memory, message boxes that are recorded, the busy cursor and event
// pump, and a log of the calls the rules make, in order.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "ui/common/application_key.h"
#include "ui/common/busy_port.h"
#include "ui/common/handlers.h"

namespace talvik::ui::common {

// ApplicationKey in memory. `fail_writes` makes every write fail as a
// store that cannot be written does.
class MemoryStore : public SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& section,
                                  const std::string& name) const override {
    const auto found = values.find({section, name});
    if (found == values.end()) return std::nullopt;
    return found->second;
  }

  void WriteAll(const std::string& section, const std::vector<Value>& written) override {
    if (fail_writes && !written.empty()) {
      throw Error("Failed to set data for '" + written.front().name + "'");
    }
    for (const Value& v : written) values[{section, v.name}] = v.value;
    ++writes;
  }

  void Set(const std::string& section, const std::string& name, const std::string& value) {
    values[{section, name}] = value;
  }
  bool Contains(const std::string& section, const std::string& name) const {
    return values.count({section, name}) > 0;
  }

  std::map<std::pair<std::string, std::string>, std::string> values;
  bool fail_writes = false;
  int writes = 0;
};

// Message boxes, recorded as they are shown.
class RecordedBoxes : public MessageBoxPort {
 public:
  std::string ExecutableName() const override { return "/opt/talvik/TALVIK.bin"; }
  void ShowBox(const Box& box) override { shown.push_back(box); }

  std::vector<Box> shown;
};

// The calls a toolkit got, in order, as short texts ("Pause 3000").
using Calls = std::vector<std::string>;

// The toolkit's busy cursor and pump: the cursor's calls recorded where
// `cursor_calls` is set; each dispatch counted, with what it let through,
// and `on_dispatch` run.
class RecordedBusy : public BusyPort {
 public:
  void BeginBusyCursor() override {
    if (cursor_calls != nullptr) cursor_calls->push_back("busy cursor");
  }
  void EndBusyCursor() override {
    if (cursor_calls != nullptr) cursor_calls->push_back("cursor back");
  }
  void DispatchPendingEvents(Input input) override {
    ++dispatches;
    inputs.insert(input);
    if (on_dispatch) on_dispatch();
  }

  Calls* cursor_calls = nullptr;
  std::function<void()> on_dispatch;
  int dispatches = 0;
  std::set<Input> inputs;
};

}  // namespace talvik::ui::common
