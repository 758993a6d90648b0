/*
 * Sets up and resets the state that table tests work on, and builds the tables and expected log
 * lines they compare against. A test writes a table into the fixture's directory, runs an engine
 * operation on the working state, then checks the log, the question count and the bytes left on
 * disk. Tests that loop over cases call ResetState and EmptyDirectory before each one, since
 * neither does the other's work.
 */
#include "tests/engine/table_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/file_io.h"
#include "engine/io_faults.h"

namespace talvik::testing {
void TableTest::TearDown() {
  // Fault settings live outside the fixture object, so without this they would carry over into the
  // next test.
  io_faults::Clear();
  io_faults::SetObserver(nullptr);
}

void TableTest::ResetState() {
  state_ = std::make_unique<WorkingState>();
  io_faults::Clear();
  io_faults::SetObserver(nullptr);
  questions_ = 0;
  // Must follow the replacement of state_: the handler is installed in the current state and would
  // be lost with the old one.
  Answer(ConfirmAnswer::kContinue);
}

void TableTest::Answer(ConfirmAnswer answer) {
  Ws().SetConfirmHandler([this, answer] {
    ++questions_;
    return answer;
  });
}

std::string TableTest::Put(const std::string& name, const sample::TableBuilder& table) const {
  const std::string path = PathOf(name);
  table.WriteTo(path);
  return path;
}

std::string TableTest::PutBytes(const std::string& name, const std::string& bytes) const {
  const std::string path = PathOf(name);
  sample::WriteFile(path, bytes);
  return path;
}

std::vector<std::string> TableTest::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration order is unspecified, so tests could not compare the list unsorted.
  std::sort(names.begin(), names.end());
  return names;
}

void TableTest::EmptyDirectory() const {
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    std::filesystem::remove_all(entry.path());
  }
}

sample::TableBuilder Dressed(int record_length) {
  return sample::TableBuilder()
      .WithVersion(0xF5)
      .WithDate(99, 12, 31)
      .WithReserved(0xA5)
      .WithRecordLength(record_length);
}

std::vector<std::string> Lines(const std::string& path, const std::vector<std::string>& endings) {
  std::vector<std::string> lines;
  // Nothing is inserted between the two, so an ending brings its own colon: "T.DBF" and ": x" give
  // "T.DBF: x".
  for (const std::string& ending : endings) lines.push_back(path + ending);
  return lines;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // Stops at the shorter end: "abc" against "abcd" reports byte 3.
  const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return ::testing::AssertionFailure()
         << "the file is " << actual.size() << " bytes, expected " << expected.size()
         << "; they first differ at byte " << (diff.first - actual.begin());
}

std::vector<UntrustedTable> UntrustedTables() {
  const sample::TableBuilder sound = sample::TableBuilder().WithRecordLength(10).WithRecords(4);
  std::string crash_copy = sound.Bytes();
  // Only the first 32 bytes are zeroed; the size and the records stay.
  std::fill_n(crash_copy.begin(), 32, '\0');
  return {
      {"31 bytes", sound.Bytes().substr(0, 31)},
      {"header length 31", sample::TableBuilder(sound).WithHeaderLength(31).Bytes()},
      {"header length beyond the file",
       sample::TableBuilder(sound).WithHeaderLength(60000).Bytes()},
      {"record length 0", sample::TableBuilder(sound).WithRecordLengthField(0).Bytes()},
      {"negative count", sample::TableBuilder(sound).WithCount(-3).Bytes()},
      {"a pack copy that never got its header", crash_copy},
  };
}

}  // namespace talvik::testing
