// Header checks and the deleted-record count on small tables built by the
// sample builder, damaged by name.

#include <gtest/gtest.h>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/record_scan.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace talvik {
namespace {

using sample::TableBuilder;
using testing::OtherProcess;
using testing::TempDir;

class CheckTest : public testing::TableTest {
 protected:
  // Checks the table at `path`: whether it is consistent; State() is what
  // the check found.
  bool Check(const std::string& path) {
    last_ = CheckHeader(path);
    return last_.Consistent();
  }
  const TableCheck& State() const { return last_; }

 private:
  TableCheck last_;
};

struct LengthCase {
  const char* name;
  TableBuilder table;
  bool consistent;
  int64_t actual_records;
};

TEST_F(CheckTest, LengthAgainstHeader) {
  const TableBuilder base = TableBuilder().WithRecordLength(10).WithRecords(4);
  const LengthCase cases[] = {
      {"sound", base, true, 4},
      {"empty", TableBuilder().WithRecordLength(10), true, 0},
      {"count too high", TableBuilder(base).WithCount(5), false, 4},
      {"count too low", TableBuilder(base).WithCount(2), false, 4},
      {"mark missing", TableBuilder(base).WithoutEofMark(), false, 4},
      {"bytes after the mark", TableBuilder(base).WithTail("xyz"), false, 4},
      {"right length, last byte not the mark", TableBuilder(base).WithLastByte('Q'), false, 4},
      // Past the count, a slot whose flag is not a space or '*' ends the
      // records: the mark and what follows it are no record.
      {"record length 1", TableBuilder().WithRecordLength(1).WithRecords(3), true, 3},
      {"record length 1, stray byte",
       TableBuilder().WithRecordLength(1).WithRecords(3).WithTail("!"), false, 3},
      {"mark and a record's worth of junk", TableBuilder(base).WithTail("0123456789"), false, 4},
      {"mark and nine bytes of junk", TableBuilder(base).WithTail("012345678"), false, 4},
      {"zero-filled tail after a crash",
       TableBuilder(base).WithoutEofMark().WithTail(std::string(35, '\0')), false, 4},
      {"live and deleted records past the count, then zeros",
       TableBuilder()
           .WithRecordLength(10)
           .WithRecords(6)
           .WithDeleted({5})
           .WithCount(3)
           .WithoutEofMark()
           .WithTail(std::string(20, '\0')),
       false, 6},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put("T.DBF", c.table);
    EXPECT_EQ(Check(path), c.consistent);
    EXPECT_EQ(State().FileLength, static_cast<int64_t>(c.table.Bytes().size()));
    EXPECT_EQ(State().ActualRecordCount, c.actual_records);
  }
}

TEST_F(CheckTest, UntrustedHeadersAreInconsistentWithoutThrowing) {
  const TableBuilder base = TableBuilder().WithRecordLength(10).WithRecords(4);
  const std::string sound = base.Bytes();
  struct Case {
    const char* name;
    std::string bytes;
    HeaderProblem problem;
  };
  const Case cases[] = {
      {"empty file", "", HeaderProblem::kFileTooShort},
      {"31 bytes", sound.substr(0, 31), HeaderProblem::kFileTooShort},
      {"header length 31", TableBuilder(base).WithHeaderLength(31).Bytes(),
       HeaderProblem::kHeaderLengthTooSmall},
      {"header length beyond the file", TableBuilder(base).WithHeaderLength(60000).Bytes(),
       HeaderProblem::kHeaderBeyondFile},
      // The one descriptor ends with 0x0D at byte 64: the records cannot
      // begin before byte 65.
      {"header length 32", TableBuilder(base).WithHeaderLength(32).Bytes(),
       HeaderProblem::kHeaderCutsDescriptors},
      {"header length 33", TableBuilder(base).WithHeaderLength(33).Bytes(),
       HeaderProblem::kHeaderCutsDescriptors},
      {"header length 64, descriptors end at 65", TableBuilder(base).WithHeaderLength(64).Bytes(),
       HeaderProblem::kHeaderCutsDescriptors},
      {"record length 0", TableBuilder(base).WithRecordLengthField(0).Bytes(),
       HeaderProblem::kZeroRecordLength},
      {"negative count", TableBuilder(base).WithCount(-3).Bytes(),
       HeaderProblem::kNegativeRecordCount},
      // 32-bit arithmetic would wrap this one to the file's real length.
      {"count that wraps in 32 bits",
       TableBuilder().WithRecordLength(2).WithRecords(1).WithCount(INT32_MIN + 1).Bytes(),
       HeaderProblem::kNegativeRecordCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PutBytes("BAD.DBF", c.bytes);
    EXPECT_FALSE(Check(path));
    EXPECT_EQ(State().Problem, c.problem);
    EXPECT_EQ(CountDeletedRecords(Ws(), path), 0);
  }
}

TEST_F(CheckTest, ProductThatWrapsIn32BitsIsNotConsistent) {
  // 65535 * 65537 is 2^32 - 1: in 32 bits the expected length would wrap to
  // 65, the real length of this header-only file.
  const std::string path = Put(
      "BIG.DBF",
      TableBuilder().WithRecordLength(3).WithoutEofMark().WithRecordLengthField(65535).WithCount(
          65537));
  EXPECT_FALSE(Check(path));
  EXPECT_EQ(State().FileLength, 65);
  EXPECT_EQ(State().ExpectedLength, 65 + INT64_C(65535) * 65537 + 1);
}

TEST_F(CheckTest, ShortFileShowsNoBytesOfThePreviousTable) {
  const std::string first = Put("A.DBF", TableBuilder().WithVersion(0x83).WithRecords(7));
  ASSERT_TRUE(Check(first));
  const std::string second = PutBytes("B.DBF", std::string("\x03\x01", 2));
  EXPECT_FALSE(Check(second));
  EXPECT_EQ(State().Header.Version, 0x03);
  EXPECT_EQ(State().Header.UpdateYear, 1);
  EXPECT_EQ(State().Header.RecordCount, 0);
  EXPECT_EQ(State().Header.HeaderLength, 0);
  EXPECT_EQ(State().FileLength, 2);
}

TEST_F(CheckTest, StateDescribesOnlyTheLastTable) {
  const std::string a =
      Put("A.DBF", TableBuilder().WithRecordLength(30).WithRecords(9).WithDate(99, 12, 31));
  const std::string b =
      Put("B.DBF", TableBuilder().WithRecordLength(7).WithRecords(2).WithoutEofMark());
  Check(a);
  EXPECT_FALSE(Check(b));
  EXPECT_EQ(State().Header.RecordLength, 7);
  EXPECT_EQ(State().Header.RecordCount, 2);
  EXPECT_EQ(State().Header.UpdateYear, 103);
  EXPECT_EQ(
      State().FileLength,
      static_cast<int64_t>(TableBuilder().WithRecordLength(7).WithRecords(2).Bytes().size()) - 1);
}

TEST_F(CheckTest, HeaderFieldsDecodeLittleEndian) {
  const std::string path =
      Put("D.DBF",
          TableBuilder().WithVersion(0xF5).WithDate(103, 3, 5).WithRecordLength(300).WithRecords(
              0x0102));
  ASSERT_TRUE(Check(path));
  const DbfHeader& h = State().Header;
  EXPECT_EQ(h.Version, 0xF5);
  EXPECT_EQ(h.UpdateYear, 103);
  EXPECT_EQ(h.UpdateMonth, 3);
  EXPECT_EQ(h.UpdateDay, 5);
  EXPECT_EQ(h.RecordCount, 0x0102);
  EXPECT_EQ(h.RecordLength, 300);
  EXPECT_EQ(h.HeaderLength, 32 + 32 * 2 + 1);
  uint8_t encoded[kDbfHeaderSize];
  h.Encode(encoded);
  const std::string bytes = sample::ReadFile(path);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(encoded), 32), bytes.substr(0, 32));
}

TEST_F(CheckTest, OnlyTheAsteriskMarksARecordDeleted) {
  const std::string path = Put("F.DBF", TableBuilder()
                                            .WithRecordLength(5)
                                            .WithRecords(8)
                                            .WithDeleted({1, 6})
                                            .WithFlag(2, 0x00)
                                            .WithFlag(3, 'A')
                                            .WithFlag(4, ' '));
  EXPECT_EQ(CountDeletedRecords(Ws(), path), 2);
}

TEST_F(CheckTest, CountSpansManyBufferFulls) {
  // Records that do not divide the buffer size, so records straddle reads.
  const std::string path =
      Put("L.DBF", TableBuilder().WithRecordLength(333).WithRecords(12000).WithEveryDeleted(7));
  EXPECT_EQ(CountDeletedRecords(Ws(), path), (12000 + 6) / 7);
}

TEST_F(CheckTest, CountNeverReadsRecordsTheFileDoesNotHold) {
  // Counts 10 records but holds 3 whole ones, two of them deleted.
  const std::string path = Put(
      "S.DBF", TableBuilder().WithRecordLength(4).WithRecords(3).WithDeleted({0, 2}).WithCount(10));
  EXPECT_EQ(CountDeletedRecords(Ws(), path), 2);
}

TEST_F(CheckTest, TablesThatCannotBeOpened) {
  TempDir dir;
  const std::string missing = dir / "NONE.DBF";
  try {
    Check(missing);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  EXPECT_THROW(Check(dir.path()), Error);
  EXPECT_THROW(CountDeletedRecords(Ws(), missing), Error);
}

TEST_F(CheckTest, TableHeldByAnotherProcessCannotBeExamined) {
  const std::string path = Put("HELD.DBF", TableBuilder().WithRecords(3));
  // A program under Wine holds its tables open without any Linux lock.
  for (auto how : {OtherProcess::Hold::kFcntlWriteLock, OtherProcess::Hold::kFlock,
                   OtherProcess::Hold::kOpenOnly}) {
    OtherProcess other(path, how);
    try {
      Check(path);
      FAIL() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
    EXPECT_THROW(CountDeletedRecords(Ws(), path), Error);
  }
  EXPECT_TRUE(Check(path));  // free again once the other program is gone
}

// An indexer, a scanner or a backup agent that reads a table for a moment
// fails nothing: the open waits for it. The refusal of a program that keeps
// the table is the test above.
TEST_F(CheckTest, TableOpenedElsewhereForAMomentIsStillExamined) {
  const std::string path = Put("BRIEF.DBF", TableBuilder().WithRecords(5).WithEveryDeleted(2));
  for (auto how : {OtherProcess::Hold::kFlock, OtherProcess::Hold::kOpenOnly}) {
    {
      OtherProcess other(path, how, 50);
      EXPECT_TRUE(Check(path));
    }
    {
      OtherProcess other(path, how, 50);
      EXPECT_EQ(ScanRecords(Ws(), path).Deleted, 3);
    }
    {
      OtherProcess other(path, how, 50);
      EXPECT_EQ(CountDeletedRecords(Ws(), path), 3);
    }
  }
  const std::string wrong = Put("COUNT.DBF", TableBuilder().WithRecords(5).WithCount(7));
  OtherProcess other(wrong, OtherProcess::Hold::kOpenOnly, 50);
  EXPECT_EQ(RepairFile(Ws(), wrong), RepairOutcome::kRepaired);
}

// A Windows program under Wine holds its tables open with no Linux lock at
// all: the table must still be out of reach for a check, a repair or a pack.
TEST_F(CheckTest, TableMerelyOpenInAnotherProcessIsNotChanged) {
  const std::string path =
      Put("OPEN.DBF", TableBuilder().WithRecords(12).WithEveryDeleted(2).WithCount(13));
  const std::string before = sample::ReadFile(path);
  OtherProcess other(path, OtherProcess::Hold::kOpenOnly);
  const std::string expected = "Cannot open file " + path;
  for (const auto& operation : {+[](WorkingState&, const std::string&p) { CheckHeader(p); },
                                +[](WorkingState&ws, const std::string&p) { RepairFile(ws, p); },
                                +[](WorkingState&ws, const std::string&p) { PackFile(ws, p); }}) {
    try {
      operation(Ws(), path);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_TRUE(Ws().Log().empty());
}

}  // namespace
}  // namespace talvik
