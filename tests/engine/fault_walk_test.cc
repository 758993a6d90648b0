// Every I/O step (read, write, flush, truncation, rename) of a repair and of a pack
// is made to fail in turn, k = 1, 2, ... until the operation completes
// without reaching step k. Whatever the step, the table holds its original
// bytes or the complete result, never anything between, no copy is left
// behind, every file it opened is closed again, and the log, the index file
// and the flags agree with the table.
// Then the same with every step from k on failing, as on a disk that has
// gone away, so that the cleanup after the first failure fails too.

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/data_dictionary.h"
#include "engine/dbf_header.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/working_state.h"
#include "sample/dictionary_builder.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/fault_codes.h"
#include "tests/support/open_handles.h"

namespace talvik {
namespace {

using sample::TableBuilder;
using testing::FileExists;
using testing::Lines;
using testing::MessageOf;
using testing::PackedBytes;
using testing::SameBytes;

// The failures a step meets in turn, with the text the user is shown.
struct Fault {
  int code;
  std::string text;
};
const Fault kFaults[] = {
    {io_faults::kDiskFull, "Disk full"},
    {io_faults::kOtherFailure, "I/O error " + std::to_string(io_faults::kOtherFailure)},
    {io_faults::kAccessDenied, "File access denied"}};

const Fault& FaultAt(int k) { return kFaults[static_cast<size_t>(k - 1) % std::size(kFaults)]; }

// More steps than any of these operations takes: a walk that gets here is
// not ending.
constexpr int kMaxSteps = 100;

class FaultWalkTest : public testing::TableTest {
 protected:
  // Writes the bytes `table` as T.DBF beside an index file and runs
  // `operation` on a fresh working state with step k failing (and every
  // step after it, when `persistent`), for k = 1, 2, ... until it completes
  // without reaching step k. After each failed run,
  // `check(k, error)` looks at what it left. Returns the number of steps of
  // the complete run, which leaves the directory and the state to look at.
  template <typename Operation, typename Check>
  int WalkFaults(const std::string& table, Operation operation, Check check) {
    const std::optional<int> open_before = testing::OpenHandleCount();
    for (int k = 1; k < kMaxSteps; ++k) {
      SCOPED_TRACE("step " + std::to_string(k) + " fails");
      ResetState();
      EmptyDirectory();
      PutBytes("T.DBF", table);
      PutBytes("T.CDX", "index");
      if (persistent) {
        io_faults::FailFrom(k, FaultAt(k).code);
      } else {
        io_faults::FailNth(k, FaultAt(k).code);
      }
      const std::string error = MessageOf(operation);
      EXPECT_EQ(testing::OpenHandleCount(), open_before) << "a file left open";
      const int steps = io_faults::Operations();
      if (!error.empty()) failed_kinds.insert(io_faults::Steps().at(static_cast<size_t>(k - 1)));
      io_faults::Clear();
      if (error.empty()) {
        EXPECT_EQ(steps, k - 1);
        return steps;
      }
      check(k, error);
    }
    ADD_FAILURE() << "the walk does not end";
    return 0;
  }

  // A repair of T.DBF that failed at step k says so, naming the table, its
  // index or the directory that is listed for the index, with the failure's
  // text.
  void ExpectRepairFailure(int k, const std::string& error) const {
    const std::string text = ": " + FaultAt(k).text;
    EXPECT_TRUE(error == PathOf("T.DBF") + text || error == PathOf("T.CDX") + text ||
                error == PathOf("") + text)
        << error;
  }

  // The kinds of the steps made to fail first so far.
  std::set<io_faults::Step> failed_kinds;
  // Every step from k on fails, not only step k.
  bool persistent = false;
};

using io_faults::Step;

struct RepairWalk {
  const char* name;
  TableBuilder damaged;
  std::vector<std::string> endings;
  TableBuilder repaired;
};

TEST_F(FaultWalkTest, RepairLeavesTheOriginalOrTheRepairedTable) {
  const TableBuilder five = TableBuilder().WithRecordLength(10).WithRecords(5).WithReserved(0x5A);
  const RepairWalk walks[] = {
      {"count corrected and mark appended",
       TableBuilder(five).WithCount(7).WithoutEofMark(),
       {": 2 несуществующих записей", ": Корректирую заголовок", ": Добавляю признак конца файла",
        ": Удаляю индексный файл (.CDX)"},
       five},
      {"count corrected and tail cut",
       TableBuilder(five).WithCount(3).WithTail("abcd"),
       {": База содержит на 2 записей больше", ": Корректирую заголовок",
        ": Уменьшаю размер файла на 4 байт", ": Удаляю индексный файл (.CDX)"},
       five},
  };
  for (const RepairWalk& w : walks) {
    SCOPED_TRACE(w.name);
    const std::string path = PathOf("T.DBF");
    const std::string original = w.damaged.Bytes();
    const int steps = WalkFaults(
        original, [&] { RepairFile(Ws(), path); },
        [&](int k, const std::string& error) {
          const std::string index = PathOf("T.CDX");
          ExpectRepairFailure(k, error);
          EXPECT_TRUE(SameBytes(sample::ReadFile(path), original));
          EXPECT_TRUE(Log().empty());
          // The index goes before the first change: a failure after that
          // leaves the table as it was without it, and says to rebuild it.
          EXPECT_EQ(Ws().ReindexNeeded, !FileExists(index));
        });
    EXPECT_GE(steps, 3) << "the walk failed too few steps to mean much";
    // Reads fail too: of the check, of the held table, of its tail.
    EXPECT_TRUE(failed_kinds.contains(Step::kRead));
    EXPECT_TRUE(failed_kinds.contains(Step::kRemove));
    EXPECT_TRUE(failed_kinds.contains(Step::kWrite));
    EXPECT_TRUE(failed_kinds.contains(Step::kFlush));
    failed_kinds.clear();
    EXPECT_TRUE(SameBytes(sample::ReadFile(path), w.repaired.Bytes()));
    EXPECT_EQ(Log(), Lines(path, w.endings));
    EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
    EXPECT_TRUE(Ws().ReindexNeeded);
  }
}

TEST_F(FaultWalkTest, HeaderRebuildLeavesTheOriginalOrTheRebuiltTable) {
  const std::vector<sample::FieldDef> fields = {{"ID", 'C', 9, 0}, {"SUM", 'N', 15, 2}};
  const DataDictionary dictionary =
      ParseDataDictionary(sample::DictionaryBuilder().WithTable("T", "Таблица", fields).Bytes());
  // Few records: the rebuild reads each one it samples, twice (before the
  // question and under the hold), and every read is a step of the walk.
  std::string original = TableBuilder().WithFields(fields).WithRecords(12).Bytes();
  std::fill(original.begin(), original.begin() + 90, '\xEE');
  const std::string path = PathOf("T.DBF");
  const std::string saved = path + ".header";
  const size_t kHeader = 32 + 2 * 32 + 1;
  const std::vector<std::string> rebuilt_log =
      Lines(path, {std::string(kRebuiltHeaderLine) + "T.DBF.header"});
  std::vector<int> rebuilt_before_failing;
  const int steps = WalkFaults(
      original, [&] { RepairFile(Ws(), path, &dictionary.Tables[0]); },
      [&](int k, const std::string& error) {
        EXPECT_TRUE(error.ends_with(": " + FaultAt(k).text)) << error;
        EXPECT_EQ(Ws().ReindexNeeded, !FileExists(PathOf("T.CDX")));
        const std::string bytes = sample::ReadFile(path);
        if (bytes == original) {
          EXPECT_TRUE(Log().empty());
          // Nothing left in the way of the next attempt.
          EXPECT_FALSE(FileExists(saved));
          return;
        }
        // A step after the rebuild (the look at the table it made) failed:
        // the rebuild is whole, and said so.
        rebuilt_before_failing.push_back(k);
        EXPECT_TRUE(CheckHeader(path).Consistent());
        EXPECT_EQ(bytes.substr(kHeader), original.substr(kHeader));
        EXPECT_EQ(sample::ReadFile(saved), original.substr(0, kHeader));
        EXPECT_EQ(Log(), rebuilt_log);
      });
  EXPECT_GE(steps, 6) << "reads, the saved header written and flushed, the index, the header";
  EXPECT_TRUE(failed_kinds.contains(Step::kDirectoryFlush));
  EXPECT_TRUE(failed_kinds.contains(Step::kWrite));
  EXPECT_TRUE(failed_kinds.contains(Step::kFlush));
  EXPECT_TRUE(failed_kinds.contains(Step::kRemove));
  // Only the looks at the rebuilt table come after it.
  EXPECT_LE(rebuilt_before_failing.size(), 3u);
  EXPECT_EQ(Log(), rebuilt_log);
  EXPECT_EQ(sample::ReadFile(saved), original.substr(0, kHeader));
  EXPECT_TRUE(CheckHeader(path).Consistent());
  EXPECT_EQ(Names(), (std::vector<std::string>{"T.DBF", "T.DBF.header"}));
}

TEST_F(FaultWalkTest, PackReplacesTheTableOnlyWithACompleteCopy) {
  // About 4 MiB of live records: several buffer-fulls, so several writes.
  const TableBuilder table =
      TableBuilder().WithRecordLength(333).WithRecords(16000).WithEveryDeleted(4);
  const std::string path = PathOf("T.DBF");
  const std::string original = table.Bytes();
  const std::string packed = PackedBytes(original);
  const std::vector<std::string> packed_log = Lines(path, {": Удалено 4000 пустых фрагментов"});
  std::vector<int> failed_after_replacing;
  const int steps = WalkFaults(
      original, [&] { PackFile(Ws(), path); },
      [&](int k, const std::string& error) {
        // Every file of a pack lies in the table's directory.
        EXPECT_EQ(error.rfind(dir_.path() + PathSeparator(), 0), 0u) << error;
        EXPECT_TRUE(error.ends_with(std::string(": ") + FaultAt(k).text)) << error;
        EXPECT_FALSE(FileExists(PathOf(kPackTemporaryName)));
        const std::string bytes = sample::ReadFile(path);
        if (bytes == original) {
          EXPECT_TRUE(Log().empty());
          EXPECT_EQ(Ws().ReindexNeeded, !FileExists(PathOf("T.CDX")));
        } else {
          failed_after_replacing.push_back(k);
          EXPECT_TRUE(SameBytes(bytes, packed));
          EXPECT_EQ(Log(), packed_log);
          EXPECT_FALSE(FileExists(PathOf("T.CDX")));
          EXPECT_TRUE(Ws().ReindexNeeded);
        }
      });
  EXPECT_GE(steps, 8) << "several writes, two flushes of the copy, the rename and the directory";
  EXPECT_EQ(failed_kinds, (std::set<Step>{Step::kRead, Step::kWrite, Step::kFlush, Step::kList,
                                          Step::kRemove, Step::kRename, Step::kDirectoryFlush}));
  // The rename is the one commit point: only the flush of the directory
  // comes after it.
  EXPECT_EQ(failed_after_replacing, std::vector<int>{steps});
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), packed));
  EXPECT_EQ(Log(), packed_log);
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
  EXPECT_TRUE(Ws().ReindexNeeded);
}

TEST_F(FaultWalkTest, PackCommitsInOrder) {
  const TableBuilder table =
      TableBuilder().WithRecordLength(333).WithRecords(16000).WithEveryDeleted(4);
  const std::string path = Put("T.DBF", table);
  PutBytes("T.CDX", "index");
  io_faults::Clear();
  ASSERT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

  // Reads of the table and writes of the copy interleave; then the commit
  // follows in exactly this order (one write or several).
  std::vector<Step> steps = io_faults::Steps();
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  const std::vector<Step> expected = {
      Step::kRead,   Step::kWrite,                        // the last records, then the mark
      Step::kFlush,  Step::kWrite,         Step::kFlush,  // the real header
      Step::kRead,                                        // the table's header, unchanged
      Step::kList,   Step::kRemove,  // the index found and deleted before the table changes
      Step::kRename, Step::kDirectoryFlush};
  ASSERT_GE(steps.size(), expected.size());
  EXPECT_EQ(std::vector<Step>(steps.end() - static_cast<ptrdiff_t>(expected.size()), steps.end()),
            expected);
  EXPECT_GT(std::count(steps.begin(), steps.end(), Step::kWrite), 3) << "several buffer-fulls";
}

TEST_F(FaultWalkTest, PackOfAnInconsistentTableLosesNoRecord) {
  // The repair comes first and stands on its own: a pack that fails after it
  // leaves the repaired table.
  const TableBuilder sound =
      TableBuilder().WithRecordLength(50).WithRecords(3000).WithEveryDeleted(4);
  const TableBuilder damaged = TableBuilder(sound).WithCount(2990).WithTail("xyz");
  const std::string path = PathOf("T.DBF");
  const std::string original = damaged.Bytes();
  const std::string repaired = sound.Bytes();
  const std::string packed = PackedBytes(repaired);
  const std::vector<std::string> repair_log =
      Lines(path, {": База содержит на 10 записей больше", ": Корректирую заголовок",
                   ": Уменьшаю размер файла на 3 байт", ": Удаляю индексный файл (.CDX)"});
  std::vector<std::string> packed_log = repair_log;
  packed_log.push_back(path + ": Удалено 750 пустых фрагментов");

  std::set<std::string> outcomes;
  WalkFaults(
      original, [&] { PackFile(Ws(), path); },
      [&](int, const std::string&) {
        EXPECT_FALSE(FileExists(PathOf(kPackTemporaryName)));
        const std::string bytes = sample::ReadFile(path);
        if (bytes == original) {
          outcomes.insert("original");
          EXPECT_TRUE(Log().empty());
          EXPECT_EQ(Ws().ReindexNeeded, !FileExists(PathOf("T.CDX")));
        } else if (bytes == repaired) {
          outcomes.insert("repaired");
          EXPECT_EQ(Log(), repair_log);
          EXPECT_FALSE(FileExists(PathOf("T.CDX")));
          EXPECT_TRUE(Ws().ReindexNeeded);
        } else {
          outcomes.insert("packed");
          EXPECT_TRUE(SameBytes(bytes, packed))
              << "neither the original, the repaired nor the packed table";
          EXPECT_EQ(Log(), packed_log);
        }
      });
  EXPECT_EQ(outcomes, (std::set<std::string>{"original", "repaired", "packed"}));
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), packed));
  EXPECT_EQ(Log(), packed_log);
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
}

// A repair changes the table in place: when the steps that would put it back
// fail as well, the table is left part way, but every whole record stays
// where it was, nothing in the log tells of a change, and the user is told
// of the first failure alone.
TEST_F(FaultWalkTest, RepairOnADiskThatFailsFromThenOnKeepsEveryRecord) {
  persistent = true;
  const TableBuilder five = TableBuilder().WithRecordLength(10).WithRecords(5).WithReserved(0x5A);
  const TableBuilder damaged = TableBuilder(five).WithCount(3).WithTail("abcd");
  const std::string path = PathOf("T.DBF");
  const std::string original = damaged.Bytes();
  const auto records = [&](const std::string& bytes) {
    return bytes.substr(static_cast<size_t>(damaged.header_length()), 5 * 10);
  };
  int left_part_way = 0;
  WalkFaults(
      original, [&] { RepairFile(Ws(), path); },
      [&](int k, const std::string& error) {
        const std::string index = PathOf("T.CDX");
        const std::string bytes = sample::ReadFile(path);
        EXPECT_EQ(records(bytes), records(original));
        // A table that could not be put back is said to be so, after the
        // failure itself: it may be half changed.
        const std::string text = PathOf("T.DBF") + ": " + FaultAt(k).text;
        const std::string both = text + "; " + PathOf("T.DBF") +
                                 ": не удалось вернуть таблицу в прежнее состояние (" + text +
                                 "), она может быть изменена не полностью";
        if (bytes != original) {
          ++left_part_way;
          EXPECT_EQ(error, both);
        } else if (error != both) {
          ExpectRepairFailure(k, error);
        }
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(Ws().ReindexNeeded, !FileExists(index));
      });
  // What a single failure never shows: the table could not be put back, and
  // the user is told so.
  EXPECT_GT(left_part_way, 0);
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), five.Bytes()));
}

// A pack changes nothing until its rename: when the removal of its copy
// fails too, the table still holds its original bytes, the user is told of
// the first failure alone, and a copy left behind with its header not yet
// written stands aside for the next pack.
TEST_F(FaultWalkTest, PackOnADiskThatFailsFromThenOnLeavesTheTableAsItWas) {
  persistent = true;
  const TableBuilder table =
      TableBuilder().WithRecordLength(333).WithRecords(16000).WithEveryDeleted(4);
  const std::string path = PathOf("T.DBF");
  const std::string original = table.Bytes();
  const std::string packed = PackedBytes(original);
  int copies_left = 0;
  const int steps = WalkFaults(
      original, [&] { PackFile(Ws(), path); },
      [&](int k, const std::string& error) {
        EXPECT_EQ(error.rfind(dir_.path() + PathSeparator(), 0), 0u) << error;
        EXPECT_TRUE(error.ends_with(std::string(": ") + FaultAt(k).text)) << error;
        const std::string bytes = sample::ReadFile(path);
        if (bytes == packed) return;  // the flush of the directory, after the rename
        EXPECT_TRUE(SameBytes(bytes, original));
        EXPECT_TRUE(Log().empty());
        const std::string copy = PathOf(kPackTemporaryName);
        if (!FileExists(copy)) return;
        ++copies_left;
        if (sample::ReadFile(copy).substr(0, kDbfHeaderSize) != std::string(kDbfHeaderSize, '\0')) {
          return;  // a complete copy: it blocks packing there, as a kill would leave it
        }
        WorkingState next;
        EXPECT_EQ(PackFile(next, path), PackOutcome::kPacked);
        EXPECT_TRUE(SameBytes(sample::ReadFile(path), packed));
        EXPECT_FALSE(FileExists(copy));
      });
  EXPECT_GT(copies_left, 0) << "the removal of the copy never failed";
  EXPECT_GE(steps, 8);
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), packed));
}

}  // namespace
}  // namespace talvik
