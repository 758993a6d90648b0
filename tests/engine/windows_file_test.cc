// What only the Windows file layer shows: share modes in place of advisory
// locks, the replacement of a table that is open, and names that cross the
// UTF-16 edge.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/backup.h"
#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/fault_codes.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
#include "text/wide_text.h"

namespace talvik {
namespace {

// Lets CreateNew replace whatever regular file it finds.
bool AnyFile(int64_t, std::span<const uint8_t>) { return true; }

using sample::TableBuilder;
using testing::FileExists;
using testing::OtherProcess;
using testing::TempDir;

// Another program that opens the table with share mode 0.
constexpr auto kWithoutSharing = OtherProcess::Hold::kFlock;
// Another program that reads the table and lets others read and write it.
constexpr auto kSharingReadWrite = OtherProcess::Hold::kOpenOnly;

std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// The Unix path of `path` under Wine; empty elsewhere.
std::string UnixName(const std::string& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* name = convert(Utf8ToWide(path).c_str());
  const std::string result = name != nullptr ? name : "";
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

// Whether `path` is listed in its directory (a look by its name would
// follow a link).
bool Listed(const std::wstring& path) {
  WIN32_FIND_DATAW entry{};
  HANDLE find = ::FindFirstFileW(path.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  ::FindClose(find);
  return true;
}

// Starts a Unix program under Wine, which cannot wait for it.
bool RunUnix(std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
    return false;
  }
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return true;
}

// The Unix permission bits of the file under `path` ("644"), read through
// the Unix `stat` under Wine; empty elsewhere.
std::string UnixMode(const std::string& path) {
  const std::string unix_path = UnixName(path);
  if (unix_path.empty()) return {};
  const std::string answer = path + ".mode";
  const std::string unix_answer = UnixName(answer);
  if (unix_answer.empty() ||
      !RunUnix(L"Z:\\bin\\sh -c \"stat -c %a '" + Utf8ToWide(unix_path) + L"' > '" +
               Utf8ToWide(unix_answer) + L".part' && mv '" + Utf8ToWide(unix_answer) + L".part' '" +
               Utf8ToWide(unix_answer) + L"'\"")) {
    return {};
  }
  for (int tries = 0; tries < 200 && !FileExists(answer); ++tries) ::Sleep(50);
  std::string mode = FileExists(answer) ? sample::ReadFile(answer) : std::string();
  ::DeleteFileW(Utf8ToWide(answer).c_str());
  while (!mode.empty() && (mode.back() == '\n' || mode.back() == '\r')) mode.pop_back();
  return mode;
}

// Symbolic links for a test, removed again when it ends: through the system
// where it can make them (an NTFS link needs a right users seldom have),
// else, under Wine, through the Unix `ln` and `rm`. Wine shows a Unix link
// as a plain file, and deletes what it leads to, not the link, when asked to
// delete it; a link left dangling it cannot delete at all.
class SymbolicLinks {
 public:
  SymbolicLinks() = default;
  SymbolicLinks(const SymbolicLinks&) = delete;
  SymbolicLinks& operator=(const SymbolicLinks&) = delete;
  ~SymbolicLinks() {
    for (const std::wstring& link : system_links_) ::DeleteFileW(link.c_str());
    for (const auto& [link, unix_link] : unix_links_) {
      RunUnix(L"Z:\\bin\\rm -f \"" + Utf8ToWide(unix_link) + L"\"");
      for (int tries = 0; tries < 200 && Listed(link); ++tries) ::Sleep(50);
    }
  }

  // Makes `link` lead to `target`; false when neither way can.
  bool Make(const std::string& link, const std::string& target) {
    const std::wstring wide_link = Utf8ToWide(link);
    if (::CreateSymbolicLinkW(wide_link.c_str(), Utf8ToWide(target).c_str(), 0) &&
        ::GetFileAttributesW(wide_link.c_str()) != INVALID_FILE_ATTRIBUTES) {
      system_links_.push_back(wide_link);
      return true;
    }
    const std::string unix_link = UnixName(link);
    const std::string unix_target = UnixName(target);
    if (unix_link.empty() || unix_target.empty()) return false;
    if (!RunUnix(L"Z:\\bin\\ln -s \"" + Utf8ToWide(unix_target) + L"\" \"" + Utf8ToWide(unix_link) +
                 L"\"")) {
      return false;
    }
    unix_links_.emplace_back(wide_link, unix_link);
    // Wine cannot wait for a Unix process: the link is looked for instead.
    for (int tries = 0; tries < 200; ++tries) {
      if (::GetFileAttributesW(wide_link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      ::Sleep(50);
    }
    return false;
  }

 private:
  std::vector<std::wstring> system_links_;
  std::vector<std::pair<std::wstring, std::string>> unix_links_;
};

class WindowsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.SetConfirmHandler([] { return ConfirmAnswer::kContinue; });
    io_faults::Clear();
  }
  WorkingState& State() { return state_; }
  WorkingState state_;
  std::string Write(const std::string& name, const TableBuilder& table) {
    const std::string path = dir_ / name;
    table.WriteTo(path);
    return path;
  }
  TempDir dir_;
};

TEST_F(WindowsFileTest, TableHeldWithoutSharingKeepsEveryOpenOut) {
  const TableBuilder table =
      TableBuilder().WithRecordLength(8).WithRecords(3).WithDeleted({1}).WithTail("xyz");
  const std::string path = Write("HELD.DBF", table);
  {
    OtherProcess other(path, kWithoutSharing);
    const std::string cannot_open = "Cannot open file " + path;
    EXPECT_EQ(ErrorOf([&] { CheckHeader(path); }), cannot_open);
    EXPECT_EQ(ErrorOf([&] { CountDeletedRecords(State(), path); }), cannot_open);
    EXPECT_EQ(ErrorOf([&] { RepairFile(State(), path); }), cannot_open);
    EXPECT_EQ(ErrorOf([&] { PackFile(State(), path); }), cannot_open);
    // Not even the truncation step's shared open gets in: a sharing
    // violation, a code without a text of its own.
    EXPECT_EQ(ErrorOf([&] { File::OpenShared(path); }), path + ": файл открыт другой программой");
  }
  EXPECT_EQ(sample::ReadFile(path), table.Bytes());
  EXPECT_FALSE(FileExists(dir_ / kPackTemporaryName));
  EXPECT_TRUE(State().Log().empty());
  EXPECT_FALSE(CheckHeader(path).Consistent());  // free again once the other program is gone
}

TEST_F(WindowsFileTest, TableOpenElsewhereWithSharingAdmitsOnlyTheSharedOpen) {
  const TableBuilder table = TableBuilder().WithRecordLength(8).WithRecords(3).WithTail("xyz");
  const std::string path = Write("READ.DBF", table);
  OtherProcess other(path, kSharingReadWrite);
  EXPECT_EQ(ErrorOf([&] { CheckHeader(path); }), "Cannot open file " + path);
  EXPECT_EQ(ErrorOf([&] { RepairFile(State(), path); }), "Cannot open file " + path);

  File shared = File::OpenShared(path);
  EXPECT_EQ(shared.Size(), static_cast<int64_t>(table.Bytes().size()));
  uint8_t header[kDbfHeaderSize] = {};
  EXPECT_EQ(shared.ReadAt(0, header, sizeof header), sizeof header);
  EXPECT_EQ(sample::ReadFile(path), table.Bytes());
}

TEST_F(WindowsFileTest, ACopyOfTheBaseReadsWhatItsHoldersShare) {
  const std::string base = dir_ / "BASE";
  ASSERT_TRUE(::CreateDirectoryW(Utf8ToWide(base).c_str(), nullptr));
  const std::string sep(1, PathSeparator());
  const std::string written = base + sep + "WRITTEN.DBF";
  const std::string held = base + sep + "HELD.DBF";
  const TableBuilder table = TableBuilder().WithRecordLength(12).WithRecords(40);
  table.WriteTo(written);
  table.WriteTo(held);
  {
    // Open for writing elsewhere, shared for reading and writing: copied.
    HANDLE writer = ::CreateFileW(Utf8ToWide(written).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const std::string copy = BackupBase(State(), base, dir_ / "copy");
    ::CloseHandle(writer);
    EXPECT_EQ(sample::ReadFile(copy + sep + "WRITTEN.DBF"), table.Bytes());
    EXPECT_EQ(sample::ReadFile(copy + sep + "HELD.DBF"), table.Bytes());
  }
  {
    // Held without sharing, as the 7.x platform holds a table: not read.
    OtherProcess other(held, kWithoutSharing);
    EXPECT_EQ(ErrorOf([&] { BackupBase(State(), base, dir_ / "copy2"); }),
              "Cannot open file " + held);
  }
  EXPECT_FALSE(FileExists(dir_ / "copy2"));
  EXPECT_EQ(sample::ReadFile(held), table.Bytes());
}

TEST_F(WindowsFileTest, RepairCutsTheTableThroughItsOwnHold) {
  // Cut, marked and measured through the handle opened with share mode 0.
  const TableBuilder table =
      TableBuilder().WithRecordLength(9).WithRecords(4).WithCount(6).WithTail("12345");
  const std::string path = Write("TAIL.DBF", table);
  ASSERT_EQ(RepairFile(State(), path), RepairOutcome::kRepaired);
  const std::string repaired = sample::ReadFile(path);
  EXPECT_EQ(repaired, TableBuilder().WithRecordLength(9).WithRecords(4).Bytes());
  ASSERT_EQ(State().Log().size(), 4u);
  EXPECT_EQ(State().Log()[2], path + ": Уменьшаю размер файла на 5 байт");
}

TEST_F(WindowsFileTest, NoOpenTableIsReplaced) {
  const TableBuilder table = TableBuilder().WithRecordLength(6).WithRecords(2);
  const std::string path = Write("T.DBF", table);
  const std::string copy = dir_ / kPackTemporaryName;
  const std::string copy_bytes = TableBuilder().WithRecordLength(6).WithRecords(1).Bytes();
  sample::WriteFile(copy, copy_bytes);

  const std::string denied = path + ": File access denied";
  {
    OtherProcess other(path, kSharingReadWrite);
    EXPECT_EQ(ErrorOf([&] { RenameReplace(copy, path); }), denied);
  }
  {
    File held = File::OpenExclusive(path, Access::kRead);
    EXPECT_EQ(ErrorOf([&] { RenameReplace(copy, path); }), denied);
  }
  // Both files as they were, then the replacement once nobody holds the table.
  EXPECT_EQ(sample::ReadFile(path), table.Bytes());
  EXPECT_EQ(sample::ReadFile(copy), copy_bytes);
  RenameReplace(copy, path);
  EXPECT_EQ(sample::ReadFile(path), copy_bytes);
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(WindowsFileTest, PackReplacesTheTableItHeld) {
  const std::string path =
      Write("P.DBF", TableBuilder().WithRecordLength(7).WithRecords(6).WithDeleted({0, 4}));
  ASSERT_EQ(PackFile(State(), path), PackOutcome::kPacked);
  const std::string packed = sample::ReadFile(path);
  const TableBuilder live = TableBuilder().WithRecordLength(7).WithRecords(4);
  ASSERT_EQ(packed.size(), live.Bytes().size());
  const size_t header = static_cast<size_t>(live.header_length());
  const TableBuilder before = TableBuilder().WithRecordLength(7).WithRecords(6);
  EXPECT_EQ(packed.substr(header, 7), before.Record(1));
  EXPECT_EQ(packed.substr(header + 21, 7), before.Record(5));
  EXPECT_FALSE(FileExists(dir_ / kPackTemporaryName));
  EXPECT_EQ(State().Log().back(), path + ": Удалено 2 пустых фрагментов");
}

TEST_F(WindowsFileTest, ACopyOpenElsewhereIsNeverEmptied) {
  const std::string copy = dir_ / kPackTemporaryName;
  sample::WriteFile(copy, "someone's data");
  for (auto how : {kWithoutSharing, kSharingReadWrite}) {
    OtherProcess other(copy, how);
    EXPECT_EQ(ErrorOf([&] { File::CreateNew(copy, kPackTemporaryName, AnyFile); }),
              std::string("Cannot create file ") + kPackTemporaryName);
  }
  EXPECT_EQ(sample::ReadFile(copy), "someone's data");
}

TEST_F(WindowsFileTest, OnlyALeftoverStandsAsideForTheCopy) {
  const TableBuilder table = TableBuilder().WithRecordLength(6).WithRecords(4).WithDeleted({2});
  const std::string path = Write("T.DBF", table);
  const std::string copy = dir_ / kPackTemporaryName;
  const std::string cannot_create = std::string("Cannot create file ") + kPackTemporaryName;

  ASSERT_TRUE(::CreateDirectoryW(testing::FsPath(copy).wstring().c_str(), nullptr));
  EXPECT_EQ(ErrorOf([&] { PackFile(State(), path); }), cannot_create);
  EXPECT_TRUE(IsDirectory(copy));
  ASSERT_TRUE(::RemoveDirectoryW(testing::FsPath(copy).wstring().c_str()));

  sample::WriteFile(copy, table.Bytes());  // a table's only copy, perhaps
  EXPECT_EQ(ErrorOf([&] { PackFile(State(), path); }), cannot_create);
  EXPECT_EQ(sample::ReadFile(copy), table.Bytes());
  EXPECT_EQ(sample::ReadFile(path), table.Bytes());

  sample::WriteFile(copy, std::string(32, '\0') + "rest of a failed copy");
  EXPECT_EQ(PackFile(State(), path), PackOutcome::kPacked);
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(WindowsFileTest, CyrillicNamesCrossTheUtf16Edge) {
  // The wide names as Windows stores them, and the same names as UTF-8.
  const std::wstring wide_dir = testing::FsPath(dir_.path()).wstring() + L"\\База Бухгалтерия";
  const std::string base = dir_ / "База Бухгалтерия";
  ASSERT_TRUE(::CreateDirectoryW(wide_dir.c_str(), nullptr));
  EXPECT_TRUE(IsDirectory(base));
  EXPECT_FALSE(IsDirectory(base + "\\Счета.DBF"));

  // A table made under its wide name lists under its UTF-8 name.
  const TableBuilder accounts = TableBuilder().WithRecordLength(5).WithRecords(3).WithoutEofMark();
  {
    std::ofstream out(std::filesystem::path(wide_dir + L"\\Счета.DBF"), std::ios::binary);
    out << accounts.Bytes();
  }
  std::ofstream(std::filesystem::path(wide_dir + L"\\счета.cdx")) << "index";
  std::vector<std::string> names = ListDirectory(base + PathSeparator());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Счета.DBF", "счета.cdx"}));

  // The engine finds it by that name, repairs it, and deletes its index.
  const std::string path = base + PathSeparator() + "Счета.DBF";
  EXPECT_EQ(DirectoryOf(path), base + "\\");
  EXPECT_EQ(IndexFilePath(path), base + "\\Счета.CDX");
  EXPECT_FALSE(CheckHeader(path).Consistent());
  ASSERT_EQ(RepairFile(State(), path), RepairOutcome::kRepaired);
  EXPECT_EQ(State().Log().front(), path + ": Добавляю признак конца файла");
  EXPECT_EQ(::GetFileAttributesW((wide_dir + L"\\счета.cdx").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(CheckHeader(path).Consistent());

  // A table the engine creates carries the wide name Windows shows.
  const std::string created = base + PathSeparator() + "Проводки.DBF";
  {
    File file = File::CreateNew(created, "Проводки.DBF", AnyFile);
    file.WriteAt(0, "x", 1);
  }
  EXPECT_NE(::GetFileAttributesW((wide_dir + L"\\Проводки.DBF").c_str()), INVALID_FILE_ATTRIBUTES);

  // Packing replaces a Cyrillic table in a Cyrillic directory.
  const std::string journal = base + PathSeparator() + "Журнал.dbf";
  TableBuilder().WithRecordLength(4).WithRecords(5).WithDeleted({2}).WriteTo(journal);
  ASSERT_EQ(PackFile(State(), journal), PackOutcome::kPacked);
  EXPECT_EQ(State().Log().back(), journal + ": Удалено 1 пустых фрагментов");

  // A missing Cyrillic table is named in the message byte for byte.
  const std::string missing = base + PathSeparator() + "Нет такой.DBF";
  EXPECT_EQ(ErrorOf([&] { CheckHeader(missing); }), "Cannot open file " + missing);
  EXPECT_EQ(ErrorOf([&] { File::OpenShared(missing); }), missing + ": File not found");
}

TEST_F(WindowsFileTest, ErrorTextsBySystemCode) {
  const std::pair<int, const char*> cases[] = {
      {ERROR_FILE_NOT_FOUND, "File not found"},
      {ERROR_PATH_NOT_FOUND, "Invalid filename"},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
      {ERROR_ACCESS_DENIED, "File access denied"},
      {ERROR_DISK_FULL, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_SHARING_VIOLATION, "файл открыт другой программой"},
      {ERROR_LOCK_VIOLATION, "часть файла заблокирована другой программой"},
      {ERROR_BAD_DEV_TYPE, "сетевой путь указан неверно"},
      {ERROR_BAD_NETPATH, "сетевой путь не найден"},
      {ERROR_INVALID_NAME, "Invalid filename"},
      {ERROR_ALREADY_EXISTS, "файл с таким именем уже есть"},
      {ERROR_WRITE_PROTECT, "диск защищен от записи"},
      {1999, "I/O error 1999"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(IoErrorText(code), text) << code;
  // A path through a directory that does not exist.
  const std::string nowhere = dir_ / "нет" + "\\T.DBF";
  EXPECT_EQ(ErrorOf([&] { File::OpenShared(nowhere); }), nowhere + ": Invalid filename");
}

TEST_F(WindowsFileTest, FaultSeamFailsWithTheWindowsCode) {
  const std::string path =
      Write("F.DBF", TableBuilder().WithRecordLength(5).WithRecords(2).WithTail("abc"));
  File file = File::OpenShared(path);
  io_faults::FailNth(1, io_faults::kDiskFull);
  EXPECT_EQ(ErrorOf([&] { file.WriteAt(0, "x", 1); }), path + ": Disk full");
  io_faults::FailNth(2, io_faults::kAccessDenied);
  file.Sync();
  EXPECT_EQ(ErrorOf([&] { file.Truncate(3); }), path + ": File access denied");
  io_faults::FailNth(1, io_faults::kOtherFailure);
  EXPECT_EQ(ErrorOf([&] { SyncDirectory(dir_.path()); }), dir_.path() + ": I/O error 31");
  EXPECT_EQ(io_faults::Operations(), 1);
  io_faults::Clear();
}

// The table is held without sharing for the whole pack: another program can
// neither write nor read it while the copy is written and flushed, nor when
// the index goes, right before the replacement.
TEST_F(WindowsFileTest, NoOtherProgramOpensTheTableDuringAPack) {
  const std::string path =
      Write("T.DBF", TableBuilder().WithRecordLength(20).WithRecords(300).WithEveryDeleted(3));
  sample::WriteFile(dir_ / "T.CDX", "index");
  int tries = 0;
  int kept_out = 0;
  io_faults::SetObserver([&](io_faults::Step step, const std::string&) {
    if (step != io_faults::Step::kFlush && step != io_faults::Step::kRemove) return;
    for (auto how : {kWithoutSharing, kSharingReadWrite}) {
      ++tries;
      try {
        OtherProcess other(path, how);
      } catch (const std::runtime_error&) {
        ++kept_out;
      }
    }
  });

  EXPECT_EQ(PackFile(State(), path), PackOutcome::kPacked);
  io_faults::SetObserver({});

  EXPECT_EQ(tries, 6) << "two flushes of the copy and the index";
  EXPECT_EQ(kept_out, tries);
}

// A program of the 7.x platform that adds a record while a pack replaces the
// table: started while the copy is flushed, it tries to open the table again
// and again. It must get in only once the packed table is in place, and its
// record must be there at the end, whoever came first, in every round.
TEST_F(WindowsFileTest, ARecordAddedWhileAPackReplacesTheTableIsKept) {
  constexpr int kRounds = 24;
  constexpr int kRecordLength = 16;
  const std::string path = dir_ / "RACE.DBF";
  const std::string added = " " + std::string(kRecordLength - 1, 'A');
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const TableBuilder table =
        TableBuilder().WithRecordLength(kRecordLength).WithRecords(3000).WithEveryDeleted(4);
    table.WriteTo(path);
    std::unique_ptr<testing::RecordAppender> appender;
    int flushes = 0;
    // The first flush of the copy in even rounds, the last in odd ones; a
    // few milliseconds later each time.
    io_faults::SetObserver([&](io_faults::Step step, const std::string&) {
      if (step != io_faults::Step::kFlush || appender || ++flushes < 1 + round % 2) return;
      appender = std::make_unique<testing::RecordAppender>(path, 20000);
      ::Sleep(static_cast<DWORD>(round % 4));
    });
    const PackOutcome outcome = PackFile(State(), path).outcome;
    io_faults::SetObserver({});
    ASSERT_TRUE(appender);
    ASSERT_TRUE(appender->Appended());
    EXPECT_EQ(outcome, PackOutcome::kPacked);

    const std::string bytes = sample::ReadFile(path);
    const TableCheck check = CheckHeader(path);
    ASSERT_TRUE(check.Consistent()) << bytes.size();
    const auto header = static_cast<size_t>(check.Header.HeaderLength);
    int live = 0;
    int found = 0;
    for (int64_t record = 0; record < check.Header.RecordCount; ++record) {
      const std::string slot = bytes.substr(header + record * kRecordLength, kRecordLength);
      if (slot[0] == ' ') ++live;
      if (slot == added) ++found;
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(live, 2250 + 1);
    EXPECT_FALSE(FileExists(PackAsideName(path)));
    EXPECT_FALSE(FileExists(dir_ / kPackTemporaryName));
  }
}

// A file under the name the table steps aside to keeps the pack from
// replacing it: the table and that file stay as they were, and it is said.
TEST_F(WindowsFileTest, AFileWhereTheTableStepsAsideStopsThePack) {
  const TableBuilder table = TableBuilder().WithRecordLength(6).WithRecords(4).WithDeleted({1});
  const std::string path = Write("T.DBF", table);
  sample::WriteFile(PackAsideName(path), "someone's");
  EXPECT_EQ(ErrorOf([&] { PackFile(State(), path); }).rfind(PackAsideName(path) + ": ", 0), 0u);
  EXPECT_EQ(sample::ReadFile(path), table.Bytes());
  EXPECT_EQ(sample::ReadFile(PackAsideName(path)), "someone's");
  EXPECT_FALSE(FileExists(dir_ / kPackTemporaryName));
}

// The index is gone before the table changes: an index that another program
// holds, sharing its deletion, is deleted only when that program lets it go,
// so the table is left as it was.
TEST_F(WindowsFileTest, AnIndexThatStaysStopsTheRepair) {
  const TableBuilder table = TableBuilder().WithRecordLength(5).WithRecords(3).WithCount(4);
  const std::string path = Write("T.DBF", table);
  const std::string index = dir_ / "T.CDX";
  sample::WriteFile(index, "index");
  {
    OtherProcess other(index, OtherProcess::Hold::kOpenSharingDelete);
    EXPECT_EQ(ErrorOf([&] { RepairFile(State(), path); }), index + ": File access denied");
    EXPECT_EQ(sample::ReadFile(path), table.Bytes());
  }
  EXPECT_EQ(RepairFile(State(), path), RepairOutcome::kRepaired);
  EXPECT_FALSE(FileExists(index));
}

// A read-only table is changed by nobody, an administrator included; the
// attributes of a packed table are those of the table it replaced.
TEST_F(WindowsFileTest, ReadOnlyTablesAreLeftAndAttributesKept) {
  const TableBuilder faulty = TableBuilder().WithRecordLength(6).WithRecords(4).WithCount(5);
  const TableBuilder bloated = TableBuilder().WithRecordLength(6).WithRecords(4).WithDeleted({1});
  const std::string repaired = Write("RO1.DBF", faulty);
  const std::string packed_ro = Write("RO2.DBF", bloated);
  for (const std::string& path : {repaired, packed_ro}) {
    ASSERT_TRUE(::SetFileAttributesW(Utf8ToWide(path).c_str(),
                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  }
  EXPECT_EQ(RepairFile(State(), repaired), RepairOutcome::kRefused);
  EXPECT_EQ(PackFile(State(), packed_ro), PackOutcome::kRefused);
  EXPECT_EQ(State().Log(), (std::vector<std::string>{repaired + kReadOnlyTableLine,
                                                     packed_ro + kReadOnlyTableLine}));
  EXPECT_EQ(sample::ReadFile(repaired), faulty.Bytes());
  EXPECT_EQ(sample::ReadFile(packed_ro), bloated.Bytes());
  for (const std::string& path : {repaired, packed_ro}) {
    ::SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  const std::string packed =
      Write("P.DBF", TableBuilder().WithRecordLength(6).WithRecords(4).WithDeleted({1}));
  const std::wstring wide_packed = Utf8ToWide(packed);
  constexpr DWORD kShown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(::SetFileAttributesW(wide_packed.c_str(), kShown));
  ASSERT_EQ(PackFile(State(), packed), PackOutcome::kPacked);
  EXPECT_EQ(::GetFileAttributesW(wide_packed.c_str()) & ~DWORD{FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
            kShown);
}

// A table whose name leads elsewhere, out of its folder or to another name,
// is a link, as on Linux: neither repaired, nor packed, nor copied by a
// backup. A table reached by its short (8.3) name is no link.
TEST_F(WindowsFileTest, ATableThatLeadsElsewhereIsALink) {
  TempDir elsewhere;
  const TableBuilder faulty = TableBuilder().WithRecordLength(6).WithRecords(4).WithCount(6);
  const std::string outside = elsewhere / "REAL.DBF";
  faulty.WriteTo(outside);
  const std::string beside = Write("REAL.DBF", faulty);
  const std::string out_link = dir_ / "SYM.DBF";
  const std::string in_link = dir_ / "SAME.DBF";
  SymbolicLinks links;
  if (!links.Make(out_link, outside) || !links.Make(in_link, beside)) {
    GTEST_SKIP() << "no symbolic links can be made here";
  }
  for (const std::string& link : {out_link, in_link}) {
    SCOPED_TRACE(link);
    EXPECT_TRUE(IsSymbolicLink(link));
    EXPECT_EQ(RepairFile(State(), link), RepairOutcome::kRefused);
    EXPECT_EQ(PackFile(State(), link), PackOutcome::kRefused);
    EXPECT_EQ(State().Log().back(), link + kLinkedTableLine);
    EXPECT_EQ(ErrorOf([&] { File::OpenExclusive(link, Access::kReplace); }),
              link + kLinkedTableLine);
  }
  EXPECT_EQ(sample::ReadFile(outside), faulty.Bytes());
  EXPECT_EQ(sample::ReadFile(beside), faulty.Bytes());

  WorkingState backup_state;
  TempDir copies;
  const std::string copy = BackupBase(backup_state, dir_.path(), copies / "copy");
  EXPECT_FALSE(FileExists(copy + "\\SYM.DBF"));
  EXPECT_FALSE(FileExists(copy + "\\SAME.DBF"));
  EXPECT_TRUE(FileExists(copy + "\\REAL.DBF"));
  EXPECT_EQ(backup_state.Log().size(), 2u);

  // An index that leads elsewhere is not deleted (Wine would delete what it
  // leads to): the repair stops, and neither file changes.
  const std::string foreign = elsewhere / "FOREIGN.CDX";
  sample::WriteFile(foreign, "foreign");
  const std::string indexed = Write("IDX.DBF", faulty);
  ASSERT_TRUE(links.Make(dir_ / "IDX.CDX", foreign));
  EXPECT_EQ(ErrorOf([&] { RepairFile(State(), indexed); }),
            dir_ / "IDX.CDX" + ": File access denied");
  EXPECT_EQ(sample::ReadFile(foreign), "foreign");
  EXPECT_EQ(sample::ReadFile(indexed), faulty.Bytes());

  // A long name's short one reaches the same file, in the same folder.
  const std::string long_name = Write("LONGNAMETABLE.DBF", faulty);
  std::wstring short_name(MAX_PATH, L'\0');
  short_name.resize(::GetShortPathNameW(Utf8ToWide(long_name).c_str(), short_name.data(),
                                        static_cast<DWORD>(short_name.size())));
  EXPECT_FALSE(IsSymbolicLink(long_name));
  if (!short_name.empty() && _wcsicmp(short_name.c_str(), Utf8ToWide(long_name).c_str()) != 0) {
    const std::string by_short_name = WideToUtf8(short_name);
    EXPECT_FALSE(IsSymbolicLink(by_short_name)) << by_short_name;
    EXPECT_EQ(RepairFile(State(), by_short_name), RepairOutcome::kRepaired);
  }
}

// The DACL of the file under `path` in SDDL; "?" when it cannot be read.
std::wstring DaclText(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  wchar_t* text = nullptr;
  if (::GetNamedSecurityInfoW(Utf8ToWide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS ||
      !::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return L"?";
  }
  std::wstring result = text;
  ::LocalFree(text);
  ::LocalFree(descriptor);
  return result;
}

// The packed table keeps who may use it and its attributes.
TEST_F(WindowsFileTest, PackedTableKeepsItsDaclAndAttributes) {
  const std::string path =
      Write("T.DBF", TableBuilder().WithRecordLength(10).WithRecords(8).WithDeleted({1}));
  const std::wstring wide = Utf8ToWide(path);
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1, &wanted, nullptr));
  ASSERT_TRUE(::SetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, wanted));
  ::LocalFree(wanted);
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  const std::wstring before = DaclText(path);

  EXPECT_EQ(PackFile(State(), path), PackOutcome::kPacked);

  EXPECT_EQ(DaclText(path), before);
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  // A table with the DACL its folder gives keeps it as it is: Wine, given it
  // anew, made other Unix permission bits of it (0775 of 0644).
  const std::string plain =
      Write("PLAIN.DBF", TableBuilder().WithRecordLength(10).WithRecords(8).WithDeleted({1}));
  const std::wstring plain_before = DaclText(plain);
  const std::string mode_before = UnixMode(plain);
  EXPECT_EQ(PackFile(State(), plain), PackOutcome::kPacked);
  EXPECT_EQ(DaclText(plain), plain_before);
  EXPECT_EQ(UnixMode(plain), mode_before);
  EXPECT_EQ(sample::ReadFile(path).size(),
            TableBuilder().WithRecordLength(10).WithRecords(7).Bytes().size());
}

}  // namespace
}  // namespace talvik
