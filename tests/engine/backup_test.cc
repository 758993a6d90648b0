// BackupBase: the copy of a base is the base, byte for byte and folder for
// folder, or it is not there at all; the base never changes.

#include "engine/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "sample/dbf_builder.h"
#include "tests/support/fault_codes.h"
#include "tests/support/open_handles.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/as_nobody.h"
#endif

namespace talvik {
namespace {

using io_faults::Step;
using sample::TableBuilder;
using testing::FileExists;
using testing::FsPath;
using testing::OtherProcess;
using testing::TempDir;

// The files and directories under `root`: a path below it (with "/") to the
// file's bytes, or to "<dir>" for a directory. Printed short when it differs.
using Tree = std::map<std::string, std::string>;

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// How a file shows in a failed expectation: its length and a hash.
std::string Digest(const std::string& bytes) {
  return bytes.size() < 32 ? bytes
                           : std::to_string(bytes.size()) + " bytes #" +
                                 std::to_string(std::hash<std::string>{}(bytes));
}

Tree TreeOf(const std::string& root) {
  Tree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(root))) {
    const std::string relative =
        Utf8(std::filesystem::relative(entry.path(), FsPath(root)).generic_u8string());
    tree[relative] = entry.is_directory() ? "<dir>" : Digest(sample::ReadFile(Utf8(entry.path())));
  }
  return tree;
}

// 9 March 2024, 07:05:03 local time.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 9;
  t.tm_hour = 7;
  t.tm_min = 5;
  t.tm_sec = 3;
  return t;
}

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    io_faults::Clear();
    std::filesystem::create_directory(FsPath(base_));
  }
  void TearDown() override { io_faults::Clear(); }

  // Writes `bytes` to `relative` below the base (with "/"), making the
  // directories on the way.
  void Put(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = FsPath(base_) / FsPath(relative);
    std::filesystem::create_directories(path.parent_path());
    sample::WriteFile(Utf8(path), bytes);
  }
  // A base of a 7.x installation: tables, their indexes, other files, and
  // subdirectories with files of their own, one of them empty.
  void PutTypicalBase() const {
    Put("SC12.DBF", TableBuilder().WithRecordLength(120).WithRecords(300).Bytes());
    Put("SC12.CDX", std::string(4096, '\x07'));
    Put("sc40.dbf", TableBuilder().WithRecordLength(33).WithRecords(60).WithCount(62).Bytes());
    Put("1Cv7.MD", std::string(70000, 'm'));
    Put("EMPTY.TXT", "");
    Put("ExtForms/Отчет.ert", "form");
    Put("ExtForms/Deep/Inner.txt", "inner");
    Put("SYSLOG/1cv7.mlg", "log line\r\n");
    std::filesystem::create_directories(FsPath(base_ + sep + "NEW"));
  }

  std::string Backup(const std::string& target = {}) {
    return BackupBase(state_, base_, target, FixedTime());
  }
  // Beside the base, where the default copy goes.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(root_.path()))) {
      names.push_back(Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string sep = std::string(1, PathSeparator());
  TempDir root_;
  const std::string base_ = root_ / "BASE";
  const std::string default_copy_ = root_ / "BASE.копия-2024-03-09-070503";
  const std::string unfinished_copy_ = default_copy_ + kUnfinishedBackupSuffix;
  WorkingState state_;
};

TEST_F(BackupTest, TheDefaultCopyLiesBesideTheBaseNamedByTheTime) {
  EXPECT_EQ(DefaultBackupPath(base_, FixedTime()), default_copy_);
  EXPECT_EQ(DefaultBackupPath(base_ + sep + sep, FixedTime()), default_copy_);
  EXPECT_EQ(DefaultBackupPath("BASE", FixedTime()), "BASE.копия-2024-03-09-070503");
}

TEST_F(BackupTest, TheCopyIsTheBaseByteForByteSubdirectoriesIncluded) {
  PutTypicalBase();
  const Tree before = TreeOf(base_);
  std::vector<std::pair<int64_t, int64_t>> progress;
  state_.SetProgressListener(
      [&](int64_t done, int64_t total) { progress.emplace_back(done, total); });

  EXPECT_EQ(Backup(), default_copy_);
  EXPECT_EQ(TreeOf(default_copy_), before);
  EXPECT_EQ(TreeOf(base_), before);
  EXPECT_EQ(Beside(), (std::vector<std::string>{"BASE", "BASE.копия-2024-03-09-070503"}));
  EXPECT_TRUE(state_.Log().empty());

  // Bytes of the whole base, never going back, up to all of them.
  int64_t total = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(base_))) {
    if (entry.is_regular_file()) total += static_cast<int64_t>(entry.file_size());
  }
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(total, total));
  for (size_t i = 1; i < progress.size(); ++i) {
    EXPECT_LE(progress[i - 1].first, progress[i].first);
    EXPECT_EQ(progress[i].second, total);
  }
}

TEST_F(BackupTest, ANamedTargetIsCreatedThereAndATableLargerThanOneBufferCopiesWhole) {
  // Several buffer-fulls of records, whatever way the bytes go.
  Put("BIG.DBF", TableBuilder().WithRecordLength(333).WithRecords(16000).Bytes());
  Put("Sub/a.txt", "a");
  const Tree before = TreeOf(base_);
  TempDir elsewhere;
  for (const std::string& named : {elsewhere / "copy", elsewhere / "second" + sep}) {
    SCOPED_TRACE(named);
    const std::string copy = Backup(named);
    EXPECT_EQ(copy + (named.ends_with(sep) ? sep : ""), named);
    EXPECT_EQ(TreeOf(copy), before);
  }
  EXPECT_EQ(TreeOf(base_), before);
  EXPECT_EQ(Beside(), std::vector<std::string>{"BASE"});
}

TEST_F(BackupTest, AnExistingTargetOrOneInsideTheBaseIsRefused) {
  PutTypicalBase();
  const std::string occupied_dir = root_ / "occupied";
  std::filesystem::create_directory(FsPath(occupied_dir));
  sample::WriteFile(root_ / "a-file", "mine");
  sample::WriteFile(occupied_dir + sep + "keep.txt", "keep");
  const Tree before = TreeOf(root_.path());
  struct Case {
    std::string target;
    std::string error;
  };
  const Case cases[] = {
      {occupied_dir, kBackupTargetExists + occupied_dir},
      {root_ / "a-file", kBackupTargetExists + root_ / "a-file"},
      {base_, kBackupTargetInside + base_},
      {base_ + sep + "copy", kBackupTargetInside + base_ + sep + "copy"},
      {base_ + sep + "ExtForms" + sep + "copy",
       kBackupTargetInside + base_ + sep + "ExtForms" + sep + "copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(MessageOf([&] { Backup(c.target); }), c.error);
    EXPECT_EQ(TreeOf(root_.path()), before);
  }
  // The default name taken already: a second copy in the same second.
  Backup();
  const Tree with_copy = TreeOf(root_.path());
  EXPECT_EQ(MessageOf([&] { Backup(); }), kBackupTargetExists + default_copy_);
  EXPECT_EQ(TreeOf(root_.path()), with_copy);
}

// Works in `directory` for as long as it lives.
class InDirectory {
 public:
  explicit InDirectory(const std::string& directory) : was_(std::filesystem::current_path()) {
    std::filesystem::current_path(FsPath(directory));
  }
  ~InDirectory() { std::filesystem::current_path(was_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path was_;
};

TEST_F(BackupTest, DotFormsOfTheBaseOrOfAFolderInItAreInsideIt) {
  PutTypicalBase();
  const Tree before = TreeOf(root_.path());
  const std::string dot = ".";
  struct Case {
    std::string target;
    std::string error;
  };
  const Case cases[] = {
      {dot, kBackupTargetInside + dot},
      {dot + sep, kBackupTargetInside + dot},
      {dot + sep + dot, kBackupTargetInside + dot},
      {base_ + sep + dot, kBackupTargetInside + base_},
      {base_ + sep + dot + sep, kBackupTargetInside + base_},
      {dot + sep + "new" + sep + dot, kBackupTargetInside + std::string("new")},
      {base_ + sep + dot + sep + "new" + sep + dot, kBackupTargetInside + base_ + sep + "new"},
      {"ExtForms" + sep + "Deep" + sep + "..",
       kBackupTargetInside + std::string("ExtForms") + sep + "Deep" + sep + ".."},
  };
  {
    const InDirectory in_base(base_);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.target);
      EXPECT_EQ(MessageOf([&] { Backup(c.target); }), c.error);
    }
  }
  EXPECT_EQ(TreeOf(root_.path()), before);

  // Outside the base, the "." parts only name the new directory.
  TempDir elsewhere;
  const std::string copy = Backup(elsewhere.path() + sep + dot + sep + "new" + sep + dot);
  EXPECT_EQ(copy, elsewhere.path() + sep + "new");
  EXPECT_EQ(TreeOf(copy), TreeOf(base_));
}

TEST_F(BackupTest, TooLittleRoomIsToldBeforeAnythingIsWritten) {
  Put("A.DBF", std::string(3 * 1024 * 1024 + 1, 'a'));  // 4 MiB, rounded up
  Put("Sub/B.DBF", std::string(1024 * 1024, 'b'));
  const Tree before = TreeOf(root_.path());
  io_faults::SetFreeDiskSpace(4 * 1024 * 1024);
  EXPECT_EQ(MessageOf([&] { Backup(); }),
            "Недостаточно места на диске для копии: нужно 5 МБ, свободно 4 МБ");
  EXPECT_EQ(TreeOf(root_.path()), before);
  // Exactly enough is enough.
  io_faults::SetFreeDiskSpace(4 * 1024 * 1024 + 1);
  EXPECT_EQ(Backup(), default_copy_);
}

// Every step of a backup made to fail in turn, k = 1, 2, ... until it
// completes: whatever fails, the error names a file or directory of the base
// or of the copy, nothing of the copy is left, every file and directory
// opened is closed again, and the base is as it was.
TEST_F(BackupTest, AFailureAtAnyStepLeavesNoCopyAndTheBaseUntouched) {
  PutTypicalBase();
  const Tree before = TreeOf(base_);
  struct Fault {
    int code;
    std::string text;
  };
  const Fault faults[] = {{io_faults::kDiskFull, "Disk full"},
                          {io_faults::kOtherFailure, "I/O error"},
                          {io_faults::kAccessDenied, "File access denied"}};
  std::set<Step> failed_kinds;
  std::set<std::string> messages;
  const std::optional<int> open_before = testing::OpenHandleCount();
  int k = 1;
  for (; k < 300; ++k) {
    SCOPED_TRACE("step " + std::to_string(k) + " fails");
    const Fault& fault = faults[static_cast<size_t>(k) % std::size(faults)];
    io_faults::FailNth(k, fault.code);
    const std::string error = MessageOf([&] { Backup(); });
    EXPECT_EQ(testing::OpenHandleCount(), open_before) << "a file left open";
    const std::vector<Step> steps = io_faults::Steps();
    io_faults::Clear();
    if (error.empty()) {
      EXPECT_EQ(static_cast<int>(steps.size()), k - 1);
      break;
    }
    const Step kind = steps.at(static_cast<size_t>(k - 1));
    failed_kinds.insert(kind);
    messages.insert(error);
    EXPECT_NE(error.find(root_.path() + sep), std::string::npos) << error;
    if (kind == Step::kOpen) {
      // An original to copy, or the copy or its original to compare.
      EXPECT_TRUE(error.starts_with("Cannot open file " + base_ + sep) ||
                  error.starts_with("Cannot open file " + unfinished_copy_ + sep))
          << error;
    } else if (kind == Step::kCreate) {
      EXPECT_EQ(error.rfind("Cannot create file " + default_copy_, 0), 0u) << error;
    } else {
      EXPECT_TRUE(error.find(": " + fault.text) != std::string::npos) << error;
    }
    EXPECT_EQ(Beside(), std::vector<std::string>{"BASE"});
    EXPECT_EQ(TreeOf(base_), before);
  }
  EXPECT_GT(k, 20) << "a base of eight files takes more steps than that";
  for (const Step kind : {Step::kOpen, Step::kCreate, Step::kFlush, Step::kRead}) {
    EXPECT_TRUE(failed_kinds.contains(kind)) << static_cast<int>(kind);
  }
  // The bytes went through the fast copy or through a buffer.
  EXPECT_TRUE(failed_kinds.contains(Step::kCopy) || failed_kinds.contains(Step::kWrite));
#ifndef _WIN32
  // A copy that cannot be given its original's permission bits is no copy.
  EXPECT_TRUE(failed_kinds.contains(Step::kAttributes));
#endif
  EXPECT_EQ(TreeOf(default_copy_), before);
}

// Until it is complete and compared, the copy has a name that says so: a
// killed run leaves nothing under the name of a finished copy, and the next
// run names what it left.
TEST_F(BackupTest, TheCopyTakesItsNameOnlyWhenComplete) {
  PutTypicalBase();
  int looked = 0;
  io_faults::SetObserver([&](Step step, const std::string& path) {
    if (step != Step::kOpen || !path.starts_with(base_ + sep)) return;
    ++looked;
    EXPECT_FALSE(FileExists(default_copy_));
    EXPECT_TRUE(IsDirectory(unfinished_copy_));
  });
  EXPECT_EQ(Backup(), default_copy_);
  io_faults::SetObserver({});
  EXPECT_GT(looked, 0);
  EXPECT_EQ(Beside(), (std::vector<std::string>{"BASE", "BASE.копия-2024-03-09-070503"}));

  // What a killed run left, beside a finished copy and a stranger's folder.
  const std::string left = root_ / "BASE.копия-2024-03-08-180000.незавершенная";
  std::filesystem::create_directories(FsPath(left + sep + "ExtForms"));
  std::filesystem::create_directories(
      FsPath(root_ / "OTHER.копия-2024-03-08-180000.незавершенная"));
  TempDir elsewhere;
  Backup(elsewhere / "copy");
  EXPECT_EQ(state_.Log(), std::vector<std::string>{left + kUnfinishedBackupLine});
  EXPECT_TRUE(IsDirectory(left));

  // A leftover under the very name the copy is to be made under stops it.
  std::filesystem::remove_all(FsPath(default_copy_));
  std::filesystem::create_directory(FsPath(unfinished_copy_));
  EXPECT_EQ(MessageOf([&] { Backup(); }), kBackupTargetExists + unfinished_copy_);
}

TEST_F(BackupTest, AnOriginalThatCannotBeOpenedFailsTheBackupWithCannotOpen) {
  PutTypicalBase();
  const Tree before = TreeOf(base_);
  // Where the second original is opened, from a backup that completes.
  io_faults::FailNth(0, 0);
  RemoveTree(Backup(root_ / "probe"));
  const std::vector<Step> steps = io_faults::Steps();
  auto open = std::find(steps.begin(), steps.end(), Step::kOpen);
  ASSERT_NE(open, steps.end());
  open = std::find(open + 1, steps.end(), Step::kOpen);
  ASSERT_NE(open, steps.end());

  io_faults::FailNth(static_cast<int>(open - steps.begin()) + 1, io_faults::kAccessDenied);
  const std::string error = MessageOf([&] { Backup(); });
  const std::string prefix = "Cannot open file " + base_ + sep;
  ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
  const std::string name = Utf8(FsPath(error.substr(prefix.size())).generic_u8string());
  EXPECT_TRUE(before.contains(name) && before.at(name) != "<dir>") << error;
  EXPECT_EQ(Beside(), std::vector<std::string>{"BASE"});
  EXPECT_EQ(TreeOf(base_), before);
}

TEST_F(BackupTest, ATableAnotherProgramHoldsIsCopiedWhenItCanBeRead) {
  const TableBuilder table = TableBuilder().WithRecordLength(40).WithRecords(50);
  Put("HELD.DBF", table.Bytes());
  Put("OTHER.DBF", table.Bytes());
  const Tree before = TreeOf(base_);
#ifdef _WIN32
  // A program that reads it and lets others read and write.
  const OtherProcess::Hold holds[] = {OtherProcess::Hold::kOpenOnly};
#else
  const OtherProcess::Hold holds[] = {OtherProcess::Hold::kFcntlWriteLock,
                                      OtherProcess::Hold::kFlock, OtherProcess::Hold::kOpenOnly};
#endif
  int n = 0;
  for (const OtherProcess::Hold hold : holds) {
    const std::string target = root_ / ("copy" + std::to_string(++n));
    OtherProcess holder(base_ + sep + "HELD.DBF", hold);
    EXPECT_EQ(Backup(target), target);
    EXPECT_EQ(TreeOf(target), before);
  }
}

#ifndef _WIN32
TEST_F(BackupTest, LinksAndSpecialFilesAreLeftOutAndTold) {
  TempDir outside;
  sample::WriteFile(outside / "secret", "outside");
  Put("A.DBF", "a");
  Put("Sub/B.txt", "b");
  ASSERT_EQ(::symlink((outside / "secret").c_str(), (base_ + "/LINK.DBF").c_str()), 0);
  ASSERT_EQ(::symlink(outside.path().c_str(), (base_ + "/Sub/LinkedDir").c_str()), 0);
  ASSERT_EQ(::mkfifo((base_ + "/PIPE").c_str(), 0600), 0);

  const std::string copy = Backup();
  EXPECT_EQ(TreeOf(copy), (Tree{{"A.DBF", "a"}, {"Sub", "<dir>"}, {"Sub/B.txt", "b"}}));
  std::vector<std::string> log = state_.Log();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{base_ + "/LINK.DBF" + kBackupSkippedLine,
                                           base_ + "/PIPE" + kBackupSkippedLine,
                                           base_ + "/Sub/LinkedDir" + kBackupSkippedLine}));
}

TEST_F(BackupTest, TheCopyKeepsPermissionsAndTimes) {
  Put("A.DBF", "a");
  Put("Sub/B.txt", "b");
  const std::string a = base_ + "/A.DBF";
  ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
  ASSERT_EQ(::chmod((base_ + "/Sub").c_str(), 0750), 0);
  const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);

  const std::string copy = Backup();
  struct stat original {
  }, copied{};
  ASSERT_EQ(::stat(a.c_str(), &original), 0);
  ASSERT_EQ(::stat((copy + "/A.DBF").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_mode & 07777, 0640u);
  EXPECT_EQ(copied.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(copied.st_mtim.tv_nsec, 500);
  ASSERT_EQ(::stat((copy + "/Sub").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_mode & 07777, 0750u);
}

TEST_F(BackupTest, AnUnreadableOriginalIsCannotOpen) {
  Put("A.DBF", "a");
  Put("Sub/SECRET.DBF", "s");
  ASSERT_EQ(::chmod((base_ + "/Sub/SECRET.DBF").c_str(), 0), 0);
  const std::string expected = "Cannot open file " + base_ + "/Sub/SECRET.DBF";
  if (::geteuid() != 0) {
    EXPECT_EQ(MessageOf([&] { Backup(); }), expected);
  } else {
    // Root reads every file: the backup is made by a user who cannot.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(root_.path()))) {
      ASSERT_EQ(::lchown(Utf8(entry.path()).c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chown(root_.path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(testing::AsNobody([&] { return MessageOf([&] { Backup(); }) == expected ? 0 : 1; }),
              0);
  }
  EXPECT_EQ(Beside(), std::vector<std::string>{"BASE"});
}
#endif

TEST_F(BackupTest, AMissingBaseIsAnErrorAndMakesNothing) {
  const std::string missing = root_ / "NONE";
  EXPECT_EQ(MessageOf([&] { BackupBase(state_, missing, {}, FixedTime()); }),
            missing + ": File not found");
  sample::WriteFile(root_ / "FILE", "x");
  EXPECT_EQ(MessageOf([&] { BackupBase(state_, root_ / "FILE", {}, FixedTime()); }),
            root_ / "FILE" + ": Invalid filename");
  EXPECT_EQ(Beside(), (std::vector<std::string>{"BASE", "FILE"}));
}

}  // namespace
}  // namespace talvik
