// Packing a table through its temporary copy: which records survive, when the
// table is replaced, and the tables and copies that must be left alone.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/other_process.h"

namespace talvik {
namespace {

using sample::TableBuilder;
using testing::Dressed;
using testing::FileExists;
using testing::Lines;
using testing::MessageOf;
using testing::OtherProcess;
using testing::PackedBytes;
using testing::SameBytes;

// The log text of a pack that dropped `removed` records, without the table's path; the tests pass
// the path to Lines beside it.
std::string PackedLine(int64_t removed) {
  return ": Удалено " + std::to_string(removed) + " пустых фрагментов";
}

// A failed stat is recorded as a non-fatal failure and the caller gets a zeroed struct, so the
// test runs on with zeros.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

class PackTest : public testing::TableTest {};

// Four of ten records are deleted, so six remain. Records 1 and 5 carry the odd flags 0x00 and 'A'
// and must survive: a flag that is merely unusual does not delete a record.
TEST_F(PackTest, KeepsLiveRecordsInOrderAndEveryOtherHeaderByte) {
  const TableBuilder table =
      Dressed(12).WithRecords(10).WithDeleted({0, 3, 4, 9}).WithFlag(1, 0x00).WithFlag(5, 'A');
  const std::string path = Put("T.DBF", table);
  // Planted so that its removal shows: the directory listing after the pack must hold T.DBF alone.
  PutBytes("T.CDX", "index");
  const std::string before = table.Bytes();

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

  std::string expected = before.substr(0, static_cast<size_t>(table.header_length()));
  // One byte is enough, because the count was 10 and its three higher bytes are already zero.
  expected[4] = 6;  // RecordCount, little-endian
  for (int64_t i : {1, 2, 5, 6, 7, 8}) expected += table.Record(i);
  expected += '\x1A';
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), expected));
  EXPECT_EQ(Log(), Lines(path, {PackedLine(4)}));
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
  // Packing moves records to new numbers, so an index built on the old ones no longer fits; the
  // index file goes and the flag asks for a new one.
  EXPECT_TRUE(Ws().ReindexNeeded);
  EXPECT_EQ(CheckHeader(path).Header.RecordCount, 6);
  EXPECT_EQ(questions(), 0);
}

TEST_F(PackTest, RemovesEveryDeletedRecordWhateverTheShape) {
  struct Case {
    const char* name;
    TableBuilder table;
  };
  const Case cases[] = {
      {"0x00, space and a letter are live",
       Dressed(7).WithRecords(9).WithDeleted({2, 8}).WithFlag(0, 0x00).WithFlag(4, 'Z')},
      {"records straddling many reads", Dressed(333).WithRecords(12000).WithEveryDeleted(7)},
      // 1025 live records of 1 KiB fill the copy's write buffer to its last byte.
      {"live records filling the write buffer exactly",
       Dressed(1024).WithRecords(1026).WithDeleted({0})},
      {"record length 1", Dressed(1).WithRecords(9).WithDeleted({2}).WithFlag(3, 0x00)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both calls are needed for each case: the log and the directory are compared whole, and
    // leftovers of the previous case would show up in them.
    ResetState();
    EmptyDirectory();
    const std::string path = Put("T.DBF", c.table);
    PutBytes("T.CDX", "index");
    // Read before the pack, which replaces the file under this path.
    const std::string before = sample::ReadFile(path);
    const std::string expected = PackedBytes(before);
    // Header and end mark are the same size on both sides, so the difference is whole records: in
    // the first case two deleted records of 7 bytes make 14, and 14 / 7 = 2.
    const int64_t removed =
        static_cast<int64_t>(before.size() - expected.size()) / c.table.record_length();

    EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

    EXPECT_TRUE(SameBytes(sample::ReadFile(path), expected));
    EXPECT_EQ(Log(), Lines(path, {PackedLine(removed)}));
    EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
    EXPECT_TRUE(CheckHeader(path).Consistent());
  }
}

// A table may end up with no records at all. What is left is the header and one end mark, and it
// must still pass the header check as a sound table with a count of 0.
TEST_F(PackTest, AllRecordsDeletedLeavesHeaderAndMark) {
  const TableBuilder table = Dressed(12).WithRecords(6).WithEveryDeleted(1);
  const std::string path = Put("T.DBF", table);
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  const std::string after = sample::ReadFile(path);
  // Fatal on purpose of what follows: back() needs a file that is not empty.
  ASSERT_EQ(after.size(), static_cast<size_t>(table.header_length()) + 1);
  EXPECT_EQ(after.back(), '\x1A');
  const TableCheck packed = CheckHeader(path);
  ASSERT_TRUE(packed.Consistent());
  EXPECT_EQ(packed.Header.RecordCount, 0);
  EXPECT_EQ(Log(), Lines(path, {PackedLine(6)}));
}

// The 0x00 flag on record 2 must not count as a deletion. With nothing to remove, the index stays
// valid, so it is kept and no reindexing is asked for.
TEST_F(PackTest, NothingToRemoveLeavesTableUntouched) {
  const std::string path = Put("T.DBF", Dressed(12).WithRecords(5).WithFlag(2, 0x00));
  PutBytes("T.CDX", "index");
  const std::string before = sample::ReadFile(path);
  // Equal bytes would not reveal a table swapped for an identical copy; a new file put in its
  // place would have another inode.
  const ino_t inode = StatOf(path).st_ino;

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kNothingToRemove);

  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(StatOf(path).st_ino, inode) << "the table was replaced";
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
  EXPECT_FALSE(Ws().ReindexNeeded);
}

TEST_F(PackTest, InconsistentTableIsRepairedFirst) {
  const TableBuilder sound = Dressed(10).WithRecords(6).WithDeleted({1, 4});
  // The header claims 8 records where the file holds 6, which is the difference of 2 that the
  // repair reports.
  const std::string path = Put("T.DBF", TableBuilder(sound).WithCount(8));
  PutBytes("T.CDX", "index");

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

  EXPECT_EQ(questions(), 1);
  // The order matters: the repair's three lines come first, and the pack counts deleted records
  // after the header is corrected.
  EXPECT_EQ(Log(), Lines(path, {": 2 несуществующих записей", ": Корректирую заголовок",
                                ": Удаляю индексный файл (.CDX)", PackedLine(2)}));
  // The expected bytes come from the sound table, since the file on disk started with a wrong
  // count.
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), PackedBytes(sound.Bytes())));
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
}

// Without the repair the pack must not go on, although two records are deleted: table and index
// stay as they were, and the log gets the one line about skipping.
TEST_F(PackTest, DeclinedRepairSkipsThePack) {
  Answer(ConfirmAnswer::kCancel);
  const std::string path =
      Put("T.DBF", Dressed(10).WithRecords(6).WithDeleted({1, 4}).WithCount(8));
  PutBytes("T.CDX", "index");
  const std::string before = sample::ReadFile(path);

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kSkipped);

  EXPECT_EQ(Log(), Lines(path, {kPackSkippedLine}));
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
  EXPECT_FALSE(Ws().ReindexNeeded);
}

// Here the source itself has the name of the copy, so creating the copy would destroy the table
// being read. The pack must fail before it writes, with the index also still in place.
TEST_F(PackTest, TableNamedLikeTheTemporaryFileIsNotPacked) {
  const std::string path = Put(kPackTemporaryName, Dressed(10).WithRecords(5).WithDeleted({1}));
  PutBytes("$$$$$$$$.CDX", "index");
  const std::string before = sample::ReadFile(path);

  EXPECT_EQ(MessageOf([&] { PackFile(Ws(), path); }), "Cannot create file $$$$$$$$.DBF");

  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(Names(), (std::vector<std::string>{"$$$$$$$$.CDX", "$$$$$$$$.DBF"}));
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(Ws().ReindexNeeded);
}

// Three stages share one directory: a leftover with a zero header is replaced, the same leftover
// is ignored when no copy is needed, and a file that does not start with zeros stops the pack.
TEST_F(PackTest, OwnLeftoverIsReplacedAndAnythingElseKept) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(5).WithDeleted({1}));
  const std::string expected = PackedBytes(sample::ReadFile(path));
  // A copy as a failed pack leaves it: its header still zero.
  const std::string leftover = std::string(32, '\0') + std::string(100000, 'x');
  PutBytes(kPackTemporaryName, leftover);

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), expected));
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});

  // Nothing to remove: no copy is made, and the leftover is not touched.
  PutBytes(kPackTemporaryName, leftover);
  // T.DBF lost its deleted record in the first pack, so this second one finds nothing to do.
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kNothingToRemove);
  EXPECT_EQ(Names(), (std::vector<std::string>{kPackTemporaryName, "T.DBF"}));
  EXPECT_EQ(sample::ReadFile(Temporary()), leftover);

  // Bytes that are not ours may be the only copy of a table: kept.
  const std::string theirs = std::string(100000, 'x');
  // The same filler as the leftover but without the 32 zero bytes in front, which is the
  // difference that must protect it.
  PutBytes(kPackTemporaryName, theirs);
  const std::string fragmented = Put("F.DBF", Dressed(10).WithRecords(5).WithDeleted({1}));
  const std::string before = sample::ReadFile(fragmented);
  EXPECT_EQ(MessageOf([&] { PackFile(Ws(), fragmented); }), "Cannot create file $$$$$$$$.DBF");
  EXPECT_EQ(sample::ReadFile(Temporary()), theirs);
  EXPECT_EQ(sample::ReadFile(fragmented), before);
}

// No deleted record, no copy: not even a file in the way of one matters,
// and a nearly full disk has nothing to hold.
TEST_F(PackTest, ATableWithoutDeletedRecordsWritesNoCopy) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(500));
  const std::string theirs = "someone's file";
  PutBytes(kPackTemporaryName, theirs);
  io_faults::FailNth(0, 0);

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kNothingToRemove);

  const std::vector<io_faults::Step>& steps = io_faults::Steps();
  // The steps are counted because a copy that was written and then removed again would not show in
  // the directory.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), io_faults::Step::kWrite), 0);
  EXPECT_EQ(sample::ReadFile(Temporary()), theirs);
  EXPECT_TRUE(Log().empty());
}

// A failure that is not a file error (here: the helper thread of a flush)
// still removes the copy, and its message names the table.
TEST_F(PackTest, AFailureOutsideTheFileLayerRemovesTheCopyAndNamesTheTable) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(50).WithEveryDeleted(3));
  const std::string before = sample::ReadFile(path);
  // The exception is a plain std::runtime_error thrown from inside the flush step, when the copy
  // already exists and has to be cleaned up.
  io_faults::SetObserver([](io_faults::Step step, const std::string&) {
    if (step == io_faults::Step::kFlush)
      throw std::runtime_error("Resource temporarily unavailable");
  });

  EXPECT_EQ(MessageOf([&] { PackFile(Ws(), path); }), path + ": Resource temporarily unavailable");
  // Taken off before the checks, so that the observer cannot throw into later file work.
  io_faults::SetObserver({});

  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
}

TEST_F(PackTest, TemporaryFileHeldByAnotherProgramIsNeverEmptied) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(5).WithDeleted({1}));
  const std::string before = sample::ReadFile(path);
  const std::string theirs = "another program's file";
  PutBytes(kPackTemporaryName, theirs);
  // Both kinds of lock are tried because on Linux fcntl and flock locks do not see each other; a
  // check for one would miss the other.
  for (auto how : {OtherProcess::Hold::kFcntlWriteLock, OtherProcess::Hold::kFlock}) {
    {
      // Destroyed at the end of this block, before the reads below look at the file.
      OtherProcess other(Temporary(), how);
      EXPECT_EQ(MessageOf([&] { PackFile(Ws(), path); }), "Cannot create file $$$$$$$$.DBF");
    }
    EXPECT_EQ(sample::ReadFile(Temporary()), theirs);
    EXPECT_EQ(sample::ReadFile(path), before);
    EXPECT_TRUE(Log().empty());
  }
}

// The lock is on the table here, not on the copy, so the message names the table, and no temporary
// file may be left behind.
TEST_F(PackTest, TableHeldByAnotherProgram) {
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(5).WithDeleted({1}));
  OtherProcess other(path, OtherProcess::Hold::kFcntlWriteLock);
  EXPECT_EQ(MessageOf([&] { PackFile(Ws(), path); }), "Cannot open file " + path);
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
}

TEST_F(PackTest, PackedTableKeepsItsPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "no permission bits: the copy takes the directory's permissions";
#endif
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(5).WithDeleted({1}));
  // 0604 is a mode that file creation under a usual umask does not give (022 turns 0666 into
  // 0644), so finding it afterwards means it was carried over to the copy.
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
}

TEST_F(PackTest, UnfinishedCopyIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "the copy is held without sharing while it is written: nothing can read it";
#endif
  // The copy as a crash in the middle of the pack would leave it.
  const std::string path = Put("T.DBF", Dressed(333).WithRecords(12000).WithEveryDeleted(5));
  std::string unfinished;
  // Progress is reported while records are being copied, so the listener can read the half-written
  // copy; it keeps the first reading that is not empty.
  Ws().SetProgressListener([&](int64_t, int64_t) {
    if (unfinished.empty()) unfinished = sample::ReadFile(Temporary());
  });
  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  ASSERT_GT(unfinished.size(), 32u);
  // The copy's header stays zero until its records are in. That is what marks a copy cut short,
  // and why neither repair nor pack may accept it as a table.
  EXPECT_EQ(unfinished.substr(0, 32), std::string(32, '\0'));

  ResetState();
  const std::string left = PutBytes(kPackTemporaryName, unfinished);
  EXPECT_EQ(RepairFile(Ws(), left), RepairOutcome::kRefused);
  // The leftover is refused as a table before its name matters: the outcome is kRefused, not the
  // error about creating the file.
  EXPECT_EQ(PackFile(Ws(), left), PackOutcome::kRefused);
  EXPECT_EQ(sample::ReadFile(left), unfinished);
  EXPECT_EQ(questions(), 0);
}

// Its progress may let the windows run, and the header window then reads
// another table's header into the shared record: the pack still writes the
// header of its own table, and leaves that in the record when it is done.
TEST_F(PackTest, AnotherHeaderReadWhileThePackReportsProgressChangesNothing) {
  const TableBuilder table = Dressed(333).WithRecords(12000).WithEveryDeleted(4);
  const std::string path = Put("T.DBF", table);
  const std::string other = Put("O.DBF", Dressed(20).WithRecords(7));
  int reports = 0;
  Ws().SetProgressListener([&](int64_t, int64_t) {
    ++reports;
    // This check overwrites the shared header record in the middle of the pack, each time progress
    // is reported.
    EXPECT_TRUE(CheckHeader(other).Consistent());
  });

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

  // With a single report the other header might be read too early or too late to disturb the
  // copying.
  ASSERT_GT(reports, 1);
  std::string expected = table.Bytes().substr(0, static_cast<size_t>(table.header_length()));
  // Every fourth of 12000 records goes, which leaves 9000, or 0x2328: low byte 0x28 here, 0x23 in
  // the next. The two upper bytes are zero before and after.
  expected[4] = static_cast<char>(9000 & 0xFF);  // RecordCount 9000, little-endian
  expected[5] = static_cast<char>(9000 >> 8);
  EXPECT_TRUE(SameBytes(sample::ReadFile(path).substr(0, expected.size()), expected));
  // Header, 9000 records of 333 bytes, and the end mark.
  EXPECT_EQ(sample::ReadFile(path).size(), expected.size() + 9000u * 333 + 1);
  const TableCheck packed = CheckHeader(path);
  EXPECT_EQ(packed.Header.RecordCount, 9000);
  EXPECT_EQ(packed.Header.RecordLength, 333);
}

// A flush of a big copy can take a while: meanwhile the pack keeps reporting
// the table done, on its own thread, so that the windows can run.
TEST_F(PackTest, WhileTheCopyIsFlushedTheTableIsReportedDone) {
  const TableBuilder table = Dressed(100).WithRecords(3000).WithEveryDeleted(2);
  const std::string path = Put("T.DBF", table);
  // Atomic because the flush may run on a helper thread while the progress listener reads the
  // value on the test's own.
  std::atomic<int> flushing{0};
  io_faults::SetObserver([&flushing](io_faults::Step step, const std::string&) {
    if (step != io_faults::Step::kFlush) return;
    ++flushing;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a slow disk
    --flushing;
  });
  const std::thread::id this_thread = std::this_thread::get_id();
  int during_flush = 0;
  int elsewhere = 0;
  int64_t last_total = 0;
  Ws().SetProgressListener([&](int64_t done, int64_t total) {
    if (std::this_thread::get_id() != this_thread) ++elsewhere;
    if (flushing > 0) {
      ++during_flush;
      // While a flush runs there is nothing left to copy, so the work done must already equal the
      // total.
      EXPECT_EQ(done, total);
    }
    last_total = total;
  });

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);
  io_faults::SetObserver(nullptr);

  // About six reports fit into each flush, twelve in all; asking for four leaves room for a busy
  // machine.
  EXPECT_GE(during_flush, 4);  // two flushes of 60 ms, a report every 10 ms
  EXPECT_EQ(elsewhere, 0);
  // Progress is measured in bytes of the source's records, deleted ones included: 300000, although
  // the copy receives half of them.
  EXPECT_EQ(last_total, 100 * 3000);
  EXPECT_EQ(sample::ReadFile(path).size(),
            static_cast<size_t>(table.header_length()) + 1500 * 100 + 1);
}

}  // namespace
}  // namespace talvik
