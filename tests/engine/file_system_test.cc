// What the file system can put in a pack's or a repair's way on POSIX:
// links, leftovers and foreign files under the copy's name, tables reached
// through links, tables the user may not write, and other writers.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/as_nobody.h"

namespace talvik {
namespace {

using sample::TableBuilder;
using testing::AsNobody;
using testing::Dressed;
using testing::FileExists;
using testing::Lines;
using testing::MessageOf;
using testing::PackedBytes;
using testing::SameBytes;

// The text has the copy's bare name and no directory, and tests compare it for equality, so a path
// added to the message would fail them.
const std::string kCannotCreate = std::string("Cannot create file ") + kPackTemporaryName;

// Uses lstat so that a link is described itself, not what it points to. If the call fails, the
// running test is marked failed and a zeroed struct comes back, so the caller carries on.
struct stat LinkStat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class FileSystemTest : public testing::TableTest {
 protected:
  // A fragmented table T.DBF with its index.
  std::string PutFragmented() {
    // The deleted record gives the pack something to remove; the index beside the table shows by
    // its presence or absence afterwards whether the table was changed.
    const std::string path = Put("T.DBF", Dressed(10).WithRecords(5).WithDeleted({1}));
    PutBytes("T.CDX", "index");
    return path;
  }
};

// Each case puts one object under the copy's name and records the state around it. The pack must
// then fail, and the checks afterwards show that the object, the table, the index and whatever a
// link leads to are as they were.
TEST_F(FileSystemTest, NothingButALeftoverStandsAsideForTheCopy) {
  testing::TempDir outside;
  const std::string victim = outside / "passwd";
  const std::string sound_table = Dressed(10).WithRecords(3).Bytes();
  struct Case {
    const char* name;
    // Returns void because ASSERT_ macros need that. A failed ASSERT_ leaves only the lambda, so
    // the loop body still runs on after it.
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link to a file outside the base",
       [&] {
         sample::WriteFile(victim, "root:x:0:0");
         ASSERT_EQ(::symlink(victim.c_str(), Temporary().c_str()), 0);
       }},
      {"a link to a sound table of the base",
       [&] {
         PutBytes("B.DBF", sound_table);
         // The relative target resolves against the link's own directory, so the link does reach
         // the B.DBF written just above.
         ASSERT_EQ(::symlink("B.DBF", Temporary().c_str()), 0);
       }},
      {"a dangling link",
       [&] { ASSERT_EQ(::symlink((outside / "new").c_str(), Temporary().c_str()), 0); }},
      {"a hard link to a sound table",
       [&] {
         PutBytes("B.DBF", sound_table);
         ASSERT_EQ(::link(PathOf("B.DBF").c_str(), Temporary().c_str()), 0);
       }},
      {"a hard link to a zeroed file",
       [&] {
         // By content these 64 zeros resemble the leftovers that the next test expects to be
         // replaced. What sets this file apart is its second name, Z.DAT.
         PutBytes("Z.DAT", std::string(64, '\0'));
         ASSERT_EQ(::link(PathOf("Z.DAT").c_str(), Temporary().c_str()), 0);
       }},
      {"a directory", [&] { ASSERT_EQ(::mkdir(Temporary().c_str(), 0755), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(Temporary().c_str(), 0644), 0); }},
      {"a table with data", [&] { PutBytes(kPackTemporaryName, sound_table); }},
      {"a table cut short", [&] { PutBytes(kPackTemporaryName, "\x03\x63"); }},
      {"one nonzero byte among zeros",
       [&] {
         std::string bytes(100, '\0');
         // Index 31 is the last of the 32 bytes that are zero in the next test's unfinished copy.
         // A check that looked at one byte fewer would take this file for a leftover.
         bytes[31] = 1;
         PutBytes(kPackTemporaryName, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();
    EmptyDirectory();
    // The victim lies in another directory, which EmptyDirectory() does not cover. Left in place,
    // it would carry over from the first case into the later ones.
    std::filesystem::remove(testing::FsPath(victim));
    const std::string path = PutFragmented();
    c.make();
    // Taken after make(), so the list includes the object in the way; the pack may neither remove
    // it nor add a name.
    const std::vector<std::string> names = Names();
    const std::string table_before = sample::ReadFile(path);
    const struct stat in_the_way = LinkStat(Temporary());
    const std::string victim_before = FileExists(victim) ? sample::ReadFile(victim) : "";

    EXPECT_EQ(MessageOf([&] { PackFile(Ws(), path); }), kCannotCreate);

    EXPECT_EQ(Names(), names);
    EXPECT_EQ(sample::ReadFile(path), table_before);
    const struct stat after = LinkStat(Temporary());
    // The same inode and mode mean that the object itself is still there, not a new one made under
    // its name.
    EXPECT_EQ(after.st_ino, in_the_way.st_ino);
    EXPECT_EQ(after.st_mode, in_the_way.st_mode);
    if (FileExists(PathOf("B.DBF"))) {
      EXPECT_EQ(sample::ReadFile(PathOf("B.DBF")), sound_table);
    }
    if (FileExists(victim)) {
      EXPECT_EQ(sample::ReadFile(victim), victim_before);
    }
    // Matters for the dangling link: a plain creating open follows such a link and makes the
    // missing target.
    EXPECT_FALSE(FileExists(outside / "new"));
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(Ws().ReindexNeeded);
  }
}

TEST_F(FileSystemTest, EmptyFileOrOwnLeftoverIsReplaced) {
  // What a crash leaves: nothing written yet, part of the zeroed header, or a
  // whole copy whose real header was never written.
  const std::string unfinished = std::string(32, '\0') + std::string(50, 'r');
  // Leftovers of 0, 7 and 82 bytes; the last is 32 zeros followed by 50 other bytes.
  for (const std::string& leftover : {std::string(), std::string(7, '\0'), unfinished}) {
    SCOPED_TRACE(leftover.size());
    ResetState();
    EmptyDirectory();
    const std::string path = PutFragmented();
    // Worked out before the pack, which puts the packed table under the same path.
    const std::string expected = PackedBytes(sample::ReadFile(path));
    PutBytes(kPackTemporaryName, leftover);

    EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

    EXPECT_TRUE(SameBytes(sample::ReadFile(path), expected));
    // Neither the leftover nor T.CDX remains: the index described the table before its records
    // moved.
    EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
  }
}

TEST_F(FileSystemTest, PackNeedsTheRightToWriteTheTable) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string path = PutFragmented();
  const std::string before = sample::ReadFile(path);
  // Anyone may create files in the directory, so a failure comes from the table's own mode and not
  // from being unable to make the copy.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);  // root's, readable by all

  // Only a number comes out of the lambda, so the message is compared inside it and the file is
  // examined afterwards as root.
  const int code = AsNobody([&] {
    const std::string error = MessageOf([&] { PackFile(Ws(), path); });
    return error == "Cannot open file " + path ? 0 : 1;
  });

  EXPECT_EQ(code, 0) << "the pack did not fail with \"Cannot open file\"";
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(LinkStat(path).st_uid, 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
}

// A directory that cannot be listed is no empty one: the index cannot be
// found, so the table is not changed and the repair says why.
TEST_F(FileSystemTest, ADirectoryThatCannotBeListedStopsTheRepair) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The header claims 6 records where 4 exist, so the repair has a reason to change the table.
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(4).WithCount(6));
  PutBytes("T.CDX", "index");
  const std::string before = sample::ReadFile(path);
  // The empty name stands for the directory itself. With all three owned by the acting user, the
  // missing right to list is the only obstacle.
  for (const char* name : {"", "T.DBF", "T.CDX"}) {
    ASSERT_EQ(::chown(PathOf(name).c_str(), 65534, 65534), 0);
  }
  // Mode 0300 leaves write and search but not read: files can still be opened by name, while
  // listing the directory fails.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0300), 0);  // its owner may not list it

  const int code = AsNobody([&] {
    const std::string error = MessageOf([&] { RepairFile(Ws(), path); });
    return error == PathOf("") + ": File access denied" ? 0 : 1;
  });

  ASSERT_EQ(::chmod(dir_.path().c_str(), 0700), 0);
  EXPECT_EQ(code, 0) << "the repair did not stop at the listing";
  EXPECT_EQ(sample::ReadFile(path), before);
  EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
}

TEST_F(FileSystemTest, PackedTableKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the table another owner";
  const std::string path = PutFragmented();
  // These ids differ from those of the root process running the pack, so a copy that simply kept
  // its creator's ids would fail the checks.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

  const struct stat st = LinkStat(path);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The mask drops the file type bits that st_mode also holds, leaving the permission bits to
  // compare with 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The link must survive as a link and its target keep its bytes, whether the table merely has
// deleted records or also a wrong count.
TEST_F(FileSystemTest, TableReachedThroughALinkIsNeitherRepairedNorPacked) {
  testing::TempDir elsewhere;
  const TableBuilder fragmented = Dressed(10).WithRecords(14).WithEveryDeleted(2);
  const TableBuilder faulty = TableBuilder(fragmented).WithCount(20);
  // Pointers let the loop tell the two tables apart by address when it picks the expected repair
  // outcome. Deleted records alone are no fault, so the first table counts as healthy.
  for (const TableBuilder* table : {&fragmented, &faulty}) {
    ResetState();
    EmptyDirectory();
    const std::string target = elsewhere / "REAL.DBF";
    // The target lies outside the directory that EmptyDirectory() clears, so the second round
    // overwrites the file of the first.
    table->WriteTo(target);
    const std::string path = PathOf("T.DBF");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    PutBytes("T.CDX", "index");

    const PackResult pack = PackFile(Ws(), path);
    EXPECT_EQ(pack, PackOutcome::kRefused);
    // The refusal is the logged line without its first two characters; the log has the whole line
    // straight after the path.
    EXPECT_EQ(pack.refusal, kLinkedTableLine + 2);
    EXPECT_EQ(RepairFile(Ws(), path),
              table == &faulty ? RepairOutcome::kRefused : RepairOutcome::kHealthy);

    EXPECT_TRUE(S_ISLNK(LinkStat(path).st_mode));
    EXPECT_EQ(sample::ReadFile(target), table->Bytes());
    EXPECT_TRUE(FileExists(PathOf("T.CDX")));
    EXPECT_EQ(questions(), 0);
    EXPECT_FALSE(Ws().ReindexNeeded);
    // Only the first entry is checked: it comes from the pack, which ran before the repair.
    EXPECT_EQ(Log().front(), path + kLinkedTableLine);
  }
}

TEST_F(FileSystemTest, RepairCutsTheTableWhileHoldingIt) {
  // The count says 2, four records are present and five stray bytes follow. The repair must raise
  // the count to 4 and cut the tail, and the cut is the step observed below.
  const std::string path = Put("T.DBF", Dressed(10).WithRecords(4).WithCount(2).WithTail("abcde"));
  int held_at_cut = 0;
  io_faults::SetObserver([&](io_faults::Step step, const std::string& file) {
    if (step != io_faults::Step::kTruncate || file != path) return;
    // Another writer (here: a second open for exclusive use) finds the table taken.
    const std::string error = MessageOf([&] { File::OpenExclusive(path, Access::kReadWrite); });
    // Adds 1 when the second open was refused. A total of 0 would mean that no cut was seen or
    // that the table was not held during it.
    held_at_cut += error == "Cannot open file " + path;
  });

  EXPECT_EQ(RepairFile(Ws(), path), RepairOutcome::kRepaired);

  EXPECT_EQ(held_at_cut, 1);
  EXPECT_TRUE(SameBytes(sample::ReadFile(path), Dressed(10).WithRecords(4).Bytes()));
}

TEST_F(FileSystemTest, ShortReadIsADiskReadError) {
  // A writer that takes no lock cuts the table while the pack reads it.
  const std::string path = Put("T.DBF", Dressed(333).WithRecords(12000).WithEveryDeleted(3));
  // The table must be larger than 1 << 20 bytes (1,048,576), or substr would return all of it and
  // nothing would be cut. The same bytes later serve as the expected contents.
  const std::string cut = sample::ReadFile(path).substr(0, 1 << 20);
  bool done = false;
  io_faults::SetObserver([&](io_faults::Step step, const std::string& file) {
    // Waiting for the first write places the cut inside the pack, after it has started on the
    // longer table; `done` keeps it to one cut.
    if (step != io_faults::Step::kWrite || done) return;
    done = true;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut.size())), 0) << file;
  });

  EXPECT_EQ(MessageOf([&] { PackFile(Ws(), path); }), path + ": Disk read error");

  // The pack neither restores nor replaces the shortened table, and its own copy is gone.
  EXPECT_EQ(sample::ReadFile(path), cut);
  EXPECT_EQ(Names(), std::vector<std::string>{"T.DBF"});
  EXPECT_TRUE(Log().empty());
}

// A program that takes no lock opens the table while it is packed and
// appends a record: the pack is slowed in its flush until the writer waits in
// its open. The pack leaves the table to it, and the record is kept.
TEST_F(FileSystemTest, AWriterThatOpensTheTableDuringAPackKeepsItsRecord) {
  const std::string path = Put("T.DBF", Dressed(20).WithRecords(1000).WithEveryDeleted(4));
  PutBytes("T.CDX", "index");
  const std::string before = sample::ReadFile(path);
  // Exactly 20 bytes, the count the child checks its write against. The leading space is the DBF
  // mark of a record that is not deleted.
  const std::string record = " appended by writer ";
  pid_t writer = -1;
  io_faults::SetObserver([&](io_faults::Step step, const std::string&) {
    // Later flushes find `writer` set and return, so only one child is started.
    if (step != io_faults::Step::kFlush || writer != -1) return;
    writer = ::fork();
    if (writer == 0) {
      // The open waits while the pack holds its lease. O_APPEND then puts the record at the end of
      // whatever file the open reached.
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      // _exit ends the child without running destructors or exit handlers inherited from the test,
      // which could otherwise act on the parent's files. Code 1 means the open failed, 2 an
      // incomplete write.
      if (fd < 0) ::_exit(1);
      ::_exit(::write(fd, record.data(), record.size()) == 20 ? 0 : 2);
    }
    ::usleep(300000);  // time for the writer to reach its open
  });

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kRefused);
  io_faults::SetObserver({});

  // Must come before waitpid, which would take -1 or 0 to mean a wider set of children.
  ASSERT_GT(writer, 0);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
  // The old bytes plus the record under the original path show that the writer's file was not
  // replaced by a packed copy.
  EXPECT_EQ(sample::ReadFile(path), before + record);
  EXPECT_EQ(Log(), Lines(path, {kOpenedElsewhereLine}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
  EXPECT_FALSE(Ws().ReindexNeeded);
}

// Without ownership of the table no lease can be had, and another user's
// open files cannot be seen in /proc: the table is refused, untouched. An
// owner who cannot give the packed table its group is refused too.
TEST_F(FileSystemTest, ATableWhoseGuardOrOwnerCannotBeKeptIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  struct Case {
    const char* name;
    // Nobody, 65534, does not own the first table. It owns the second, but an unprivileged owner
    // can give a file only to a group it belongs to, and group 0 is not one.
    uid_t owner;
    gid_t group;
    const char* line;
  };
  const Case cases[] = {
      {"another user's table", 1000, 1000, kUnguardedLine},
      {"own table of a group not one's own", 65534, 0, kOwnerNotKeptLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();
    EmptyDirectory();
    const std::string path = PutFragmented();
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
    // Writable by all, so the pack gets past opening the table and the refusal comes from the
    // ownership checks instead.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string before = sample::ReadFile(path);

    const int code = AsNobody([&] {
      // Code 1 means the outcome was wrong, 2 that the pack refused but logged something else.
      if (PackFile(Ws(), path) != PackOutcome::kRefused) return 1;
      return Log() == Lines(path, {c.line}) ? 0 : 2;
    });

    EXPECT_EQ(code, 0) << "not refused with the line";
    EXPECT_EQ(sample::ReadFile(path), before);
    EXPECT_EQ(LinkStat(path).st_uid, c.owner);
    EXPECT_EQ(Names(), (std::vector<std::string>{"T.CDX", "T.DBF"}));
  }
}

// A POSIX ACL as the kernel stores it: version 2, then (tag, permissions,
// id) entries: the owner rw, user 1000 rw, the group r, the mask rw, others r.
std::string AclGrantingUser1000Write() {
  std::string acl;
  const auto put = [&acl](uint32_t value, int bytes) {
    // Appends the low byte first: 1000, or 0x3E8, in four bytes becomes E8 03 00 00.
    for (int i = 0; i < bytes; ++i) acl.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(2, 4);
  // Entries stand in ascending order of tag, and 0xFFFFFFFF fills the id where none applies. The
  // mask entry is required once a named user is listed. With the version the value takes 4 + 5 * 8
  // = 44 bytes.
  const uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                 {0x02, 6, 1000},
                                 {0x04, 4, 0xFFFFFFFF},
                                 {0x10, 6, 0xFFFFFFFF},
                                 {0x20, 4, 0xFFFFFFFF}};
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return acl;
}

// Returns an empty string when the attribute is missing or longer than 256 bytes. The value has no
// terminator, so its length comes from the call.
std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t got = ::getxattr(path.c_str(), name, value, sizeof value);
  return got < 0 ? "" : std::string(value, static_cast<size_t>(got));
}

TEST_F(FileSystemTest, PackedTableKeepsItsExtendedAttributesAndAcl) {
  const std::string path = PutFragmented();
  const std::string acl = AclGrantingUser1000Write();
  // The second call runs only if the first succeeded, so errno belongs to the one that failed.
  // File systems without these attributes skip the test.
  if (::setxattr(path.c_str(), "user.talvik.note", "kept", 4, 0) != 0 ||
      ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no user attributes or ACLs here: " << std::strerror(errno);
  }

  EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kPacked);

  EXPECT_EQ(Attribute(path, "user.talvik.note"), "kept");
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
}

TEST_F(FileSystemTest, AHardLinkedTableIsNeitherRepairedNorPacked) {
  const TableBuilder fragmented = Dressed(10).WithRecords(14).WithEveryDeleted(2);
  // The second table claims 20 records but has 14; the extra fault must not change the refusal.
  for (const TableBuilder& table : {fragmented, TableBuilder(fragmented).WithCount(20)}) {
    ResetState();
    EmptyDirectory();
    const std::string path = Put("T.DBF", table);
    const std::string twin = PathOf("SNAPSHOT.DBF");
    // Both names share one inode. Putting a packed copy under T.DBF would part them and leave
    // SNAPSHOT.DBF with the old contents.
    ASSERT_EQ(::link(path.c_str(), twin.c_str()), 0);

    EXPECT_EQ(PackFile(Ws(), path), PackOutcome::kRefused);
    EXPECT_EQ(Log().front(), path + kHardLinkedTableLine);

    EXPECT_EQ(sample::ReadFile(twin), table.Bytes());
    // A count of 2 shows that the table still has both its names.
    EXPECT_EQ(LinkStat(path).st_nlink, 2u);
    EXPECT_EQ(questions(), 0);
  }
}

}  // namespace
}  // namespace talvik
