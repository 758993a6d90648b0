#pragma once

// What the repair, pack and fault-walk tests share: a base directory of their
// own, tables and index files written into it, the backup question answered
// by the test, and the bytes a pack ought to leave.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/packed_bytes.h"
#include "tests/support/temp_dir.h"

namespace talvik::testing {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  void TearDown() override;

  // A fresh working state, as a newly started program has it, the fault
  // seam off, and every backup question answered with "continue" (and
  // counted). References into the previous state no longer hold.
  void ResetState();
  // Answers every backup question with `answer` from now on.
  void Answer(ConfirmAnswer answer);
  int questions() const { return questions_; }

  WorkingState& Ws() const { return *state_; }
  const std::vector<std::string>& Log() const { return Ws().Log(); }

  std::string PathOf(const std::string& name) const { return dir_ / name; }
  // Where packing writes its copy.
  std::string Temporary() const { return PathOf(kPackTemporaryName); }
  // Writes a table (or any bytes) into the directory; returns its path.
  std::string Put(const std::string& name, const sample::TableBuilder& table) const;
  std::string PutBytes(const std::string& name, const std::string& bytes) const;
  // The names in the directory, sorted by code point.
  std::vector<std::string> Names() const;
  // Removes everything in the directory.
  void EmptyDirectory() const;

  TempDir dir_;

 private:
  std::unique_ptr<WorkingState> state_;
  int questions_ = 0;
};

// A table with no header byte left at a default value (version, date,
// reserved bytes), so that a byte which should be kept but is rewritten shows.
sample::TableBuilder Dressed(int record_length);

// The log lines of one table: `path` followed by each ending, in order.
std::vector<std::string> Lines(const std::string& path, const std::vector<std::string>& endings);

// Equal bytes, or where two files first differ (without printing megabytes).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The message of the talvik::Error that `action` throws; empty when it
// completes.
template <typename Action>
std::string MessageOf(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

// Tables whose header cannot be trusted, each with what makes it so.
struct UntrustedTable {
  const char* name;
  std::string bytes;
};
std::vector<UntrustedTable> UntrustedTables();

}  // namespace talvik::testing
