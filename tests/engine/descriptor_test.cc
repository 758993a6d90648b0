// Field descriptors as a second witness of RecordLength: a writer that made
// them disagree would lose real bytes to a repair "to the expected length".

#include <gtest/gtest.h>

#include "engine/dbf.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/engine/table_fixture.h"

namespace talvik {
namespace {

using sample::FieldDef;
using sample::TableBuilder;

class DescriptorTest : public testing::TableTest {};

TEST_F(DescriptorTest, LongCharacterFieldsCountTheirHighByte) {
  // 300 = 0x12C: low byte 0x2C in the length, 0x01 in the decimal-count byte.
  const TableBuilder table = TableBuilder()
                                 .WithFields({{"NAME", 'C', 300, 0}, {"SUM", 'N', 15, 2}})
                                 .WithRecords(4)
                                 .WithDeleted({2});
  ASSERT_EQ(table.record_length(), 316);
  const std::string path = PathOf("LONG.DBF");
  table.WriteTo(path);
  EXPECT_TRUE(CheckHeader(path).Consistent());
  EXPECT_EQ(CountDeletedRecords(Ws(), path), 1);
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  EXPECT_TRUE(CheckHeader(path).Consistent());
}

TEST_F(DescriptorTest, MismatchIsRefusedAndNothingChanges) {
  // Descriptors add up to 20 bytes a record; the header says 19, and the file
  // is long enough for 6 records of 19 plus stray bytes.
  const TableBuilder table =
      TableBuilder().WithRecordLength(20).WithRecords(6).WithRecordLengthField(19);
  const std::string path = PathOf("ODD.DBF");
  table.WriteTo(path);
  const std::string before = sample::ReadFile(path);

  const TableCheck check = CheckHeader(path);
  EXPECT_FALSE(check.Consistent());
  EXPECT_EQ(check.Problem, HeaderProblem::kDescriptorMismatch);
  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRefused);
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kRefused);
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(Ws().Log(),
            (std::vector<std::string>{path + kUntrustedHeaderLine, path + kUntrustedHeaderLine}));
  EXPECT_FALSE(Ws().ReindexNeeded);
}

TEST_F(DescriptorTest, MismatchOfASoundTableIsARemarkOnly) {
  // Records of 20 bytes as the descriptors say, but the header counts them
  // as 20 records of 19 bytes: the length agrees with the header.
  const TableBuilder table = TableBuilder()
                                 .WithRecordLength(20)
                                 .WithRecords(19)
                                 .WithDeleted({0, 5})
                                 .WithRecordLengthField(19)
                                 .WithCount(20);
  const std::string path = PathOf("EXPORT.DBF");
  table.WriteTo(path);

  const TableCheck before = CheckHeader(path);
  EXPECT_TRUE(before.Consistent());
  EXPECT_TRUE(before.Trusted());
  EXPECT_TRUE(before.DescriptorsDisagree);
  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kHealthy);
  // The header rules: records of 19 bytes, whose first bytes decide.
  const int32_t deleted = CountDeletedRecords(Ws(), path);
  EXPECT_GE(deleted, 1);
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  const TableCheck after = CheckHeader(path);
  EXPECT_TRUE(after.Consistent());
  EXPECT_EQ(after.Header.RecordCount, 20 - deleted);
}

TEST_F(DescriptorTest, MalformedDescriptorsLeaveTheLengthRuleAlone) {
  // No terminator inside HeaderLength: the descriptors say nothing, so only
  // the length counts and the table is sound.
  std::string bytes = TableBuilder().WithRecordLength(20).WithRecords(3).Bytes();
  const size_t terminator = 32 + 32;
  ASSERT_EQ(bytes[terminator], '\x0D');
  bytes[terminator] = ' ';
  const std::string path = PathOf("NOEND.DBF");
  sample::WriteFile(path, bytes);
  EXPECT_TRUE(CheckHeader(path).Consistent());
}

}  // namespace
}  // namespace talvik
