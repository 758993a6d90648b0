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
#include <stdexcept>

#include "engine/backup.h"
#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/io_faults.h"
#include "engine/names.h"
#include "engine/wide_text.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/fault_codes.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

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
    EXPECT_EQ(ErrorOf([&] { File::OpenShared(path); }), path + ": I/O error 32");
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
      {ERROR_SHARING_VIOLATION, "I/O error 32"},
      {ERROR_LOCK_VIOLATION, "I/O error 33"},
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
  EXPECT_EQ(ErrorOf([&] { SyncDirectory(dir_.path()); }), dir_.path() + ": I/O error 32");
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
  const auto dacl = [&wide] {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    wchar_t* text = nullptr;
    if (::GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS ||
        !::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
      return std::wstring(L"?");
    }
    std::wstring result = text;
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return result;
  };
  const std::wstring before = dacl();

  EXPECT_EQ(PackFile(State(), path), PackOutcome::kPacked);

  EXPECT_EQ(dacl(), before);
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(sample::ReadFile(path).size(),
            TableBuilder().WithRecordLength(10).WithRecords(7).Bytes().size());
}

}  // namespace
}  // namespace talvik
