// Field descriptors as a second witness of RecordLength: a writer that made
// them disagree would lose real bytes to a repair "to the expected length".

#include <gtest/gtest.h>

#include "engine/dbf.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/temp_dir.h"

namespace talvik {
namespace {

using sample::FieldDef;
using sample::TableBuilder;

class DescriptorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkingState::Instance().Reset();
    WorkingState::Instance().SetConfirmHandler([] { return kConfirmContinue; });
  }
  testing::TempDir dir_;
};

TEST_F(DescriptorTest, LongCharacterFieldsCountTheirHighByte) {
  // 300 = 0x12C: low byte 0x2C in the length, 0x01 in the decimal-count byte.
  const TableBuilder table = TableBuilder()
                                 .WithFields({{"NAME", 'C', 300, 0}, {"SUM", 'N', 15, 2}})
                                 .WithRecords(4)
                                 .WithDeleted({2});
  ASSERT_EQ(table.record_length(), 316);
  const std::string path = dir_ / "LONG.DBF";
  table.WriteTo(path);
  EXPECT_TRUE(CheckHeader(path));
  EXPECT_EQ(CountDeletedRecords(path), 1);
  EXPECT_EQ(PackFile(path), PackOutcome::kPacked);
  EXPECT_TRUE(CheckHeader(path));
}

TEST_F(DescriptorTest, MismatchIsRefusedAndNothingChanges) {
  // Descriptors add up to 20 bytes a record; the header says 19, and the file
  // is long enough for 6 records of 19 plus stray bytes.
  const TableBuilder table = TableBuilder().WithRecordLength(20).WithRecords(6).WithRecordLengthField(19);
  const std::string path = dir_ / "ODD.DBF";
  table.WriteTo(path);
  const std::string before = sample::ReadFile(path);

  EXPECT_FALSE(CheckHeader(path));
  EXPECT_EQ(WorkingState::Instance().Dbf.Problem, HeaderProblem::kDescriptorMismatch);
  EXPECT_EQ(RepairFile(path), RepairOutcome::kRefused);
  EXPECT_EQ(PackFile(path), PackOutcome::kRefused);
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(WorkingState::Instance().Log(),
            (std::vector<std::string>{path + kUntrustedHeaderLine, path + kUntrustedHeaderLine}));
  EXPECT_FALSE(WorkingState::Instance().ReindexNeeded);
}

TEST_F(DescriptorTest, MalformedDescriptorsLeaveTheLengthRuleAlone) {
  // No terminator inside HeaderLength: the descriptors say nothing, so only
  // the length counts and the table is sound.
  std::string bytes = TableBuilder().WithRecordLength(20).WithRecords(3).Bytes();
  const size_t terminator = 32 + 32;
  ASSERT_EQ(bytes[terminator], '\x0D');
  bytes[terminator] = ' ';
  const std::string path = dir_ / "NOEND.DBF";
  sample::WriteFile(path, bytes);
  EXPECT_TRUE(CheckHeader(path));
}

}  // namespace
}  // namespace talvik
