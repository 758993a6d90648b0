#pragma once

// What the workflow tests share: a port that records every call in order, and
// a fixture with a real temporary base directory, the file list and the
// workflow over them. Log lines go into the same record as "log:LINE", with
// the base directory cut from their front, so a test sees in one sequence
// what the user would have seen, in the order they would have seen it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/names.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/temp_dir.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"
#include "workflow/workflow_port.h"

namespace talvik::testing {

class RecordingPort : public WorkflowPort, public WindowPort {
 public:
  void WorkStarted() override { calls.push_back("work:started"); }
  void TablesDone() override { calls.push_back("work:tables-done"); }
  void WorkEnded() override { calls.push_back("work:ended"); }
  void CheckRunEnded() override { calls.push_back("check-run:ended"); }
  void DispatchPendingEvents() override {
    calls.push_back("dispatch");
    ++dispatches;
    if (on_dispatch) on_dispatch(dispatches);
  }
  void ShowWarning(const std::string& text) override { calls.push_back("warning:" + text); }
  void ShowMessage(const std::string& text) override { calls.push_back("message:" + text); }
  void FileStarted(const TableStart& start) override {
    calls.push_back("file:" + FileNameOf(start.path));
    starts.push_back(start);
  }
  WindowPort* windows() override { return this; }
  void TableMeasured(int index) override { measured.push_back(index); }

  // Runs inside every dispatch with its number, 1 for the first: where a test
  // plays the user (the finish button, a click, another command).
  std::function<void(int)> on_dispatch;
  std::vector<std::string> calls;
  std::vector<TableStart> starts;
  // The entries TableMeasured named, in order.
  std::vector<int> measured;
  int dispatches = 0;
};

// Records with a live flag, the first `deleted` of them marked deleted.
inline sample::TableBuilder TableWithDeleted(int deleted, int live = 3) {
  std::set<int64_t> indices;
  for (int i = 0; i < deleted; ++i) indices.insert(i);
  return sample::TableBuilder()
      .WithRecordLength(8)
      .WithRecords(deleted + live)
      .WithDeleted(indices);
}

// A table whose length disagrees with its header (the end mark is missing).
inline sample::TableBuilder FaultyTable(int deleted = 0) {
  return TableWithDeleted(deleted).WithoutEofMark();
}

class WorkflowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.AddLogListener([this](const std::string& line) {
      const std::string& base = state_.BaseDirectory;
      const bool in_base = !base.empty() && line.compare(0, base.size(), base) == 0;
      port_.calls.push_back("log:" + (in_base ? line.substr(base.size()) : line));
    });
  }
  std::string Write(const std::string& name, const sample::TableBuilder& table) {
    const std::string path = dir_ / name;
    table.WriteTo(path);
    return path;
  }

  // Every entry as "NAME MARK COUNT", in list order.
  std::vector<std::string> Entries() const {
    static const char* const kMarks[] = {"Unmarked", "Marked", "Grayed"};
    std::vector<std::string> out;
    for (int i = 0; i < list_.Count(); ++i) {
      out.push_back(list_.Name(i) + " " + kMarks[static_cast<int>(list_.GetMarkState(i))] + " " +
                    std::to_string(list_.DeletedCount(i)));
    }
    return out;
  }

  // The calls recorded so far, and a fresh record from here on (dispatches
  // numbered from 1 again).
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls = std::move(port_.calls);
    port_.calls.clear();
    port_.dispatches = 0;
    return calls;
  }

  WorkingState& State() { return state_; }

  TempDir dir_;
  WorkingState state_;
  FileList list_;
  RecordingPort port_;
  Workflow workflow_{list_, port_, state_};
};

}  // namespace talvik::testing
