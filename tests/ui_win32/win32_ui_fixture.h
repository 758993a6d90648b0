#pragma once

// The fixture of the Win32 program's tests: ApplicationKey in a test key of
// its own (deleted before and after), a fresh working state and a base of
// generated tables per test, the process's current directory given back,
// and every box and dialog answered through the Modal hooks and recorded.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/working_state.h"
#include "tests/support/temp_dir.h"
#include "ui/common/handlers.h"
#include "ui/win32/startup.h"

namespace talvik::ui::win32 {

// What a box or dialog looked like when it came up.
struct BoxSeen {
  bool is_confirm = false;  // the backup confirmation, else a message box
  std::string caption;
  std::string text;
  common::BoxIcon icon = common::BoxIcon::kNone;
  bool tray_animated = false;
  bool busy_cursor = false;
};

// The client rectangle of `window`: (0, 0) to its size.
inline RECT ClientRectOf(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// Dispatches messages for about `ms` milliseconds, or until `done`.
void PumpMessages(int ms, const std::function<bool()>& done = {});

class Win32UiTest : public ::testing::Test {
 protected:
  static constexpr const char* kTestKey = "Software\\Grimbol\\talvik-test-win32-core";

  void SetUp() override;
  void TearDown() override;

  // No splash library, no pause.
  StartupOptions QuietOptions() const;
  Win32Program& StartProgram(StartupOptions options);
  Win32Program& StartProgram() { return StartProgram(QuietOptions()); }
  // The program's end: placements saved, windows destroyed.
  void EndProgram();

  // The base: A.DBF sound, b.dbf with 2 records fewer than its header
  // counts (and an index b.CDX), C.Dbf with 11 deleted records, D.DBF
  // with 10, and notes.txt.
  void MakeBase();
  std::string BasePath() const { return base_.path(); }
  std::string InBase(const std::string& name) const { return base_ / name; }
  // Makes the base the main window's directory and presses "Проверить
  // базу данных".
  void CheckBase();

  // A value stored in the test key.
  static std::optional<std::string> Stored(const std::string& section, const std::string& name);
  static void Store(const std::string& section, const std::string& name, const std::string& value);

  // The process's current directory.
  static std::string CurrentDirectory();
  static void SetCurrentDirectoryTo(const std::string& path);
  // A library beside the test executable, or the splash library built
  // for the program.
  static std::wstring TestLibrary(const wchar_t* name);
  static std::wstring SplashLibraryPath();

  std::vector<BoxSeen> BoxesOfKind(bool confirm) const;
  std::vector<BoxSeen> boxes_;
  // Answers the backup confirmation (1 continue, 2 cancel).
  int confirm_answer_ = 1;

  WorkingState& State() { return state_; }

  testing::TempDir settings_;
  testing::TempDir base_;
  WorkingState state_;
  std::unique_ptr<Win32Program> program_;

 private:
  BoxSeen Seen() const;

  std::string saved_key_path_;
  std::string saved_directory_;
};

}  // namespace talvik::ui::win32
