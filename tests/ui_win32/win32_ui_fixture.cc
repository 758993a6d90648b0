/*
 * Gives each test its own registry key and answers the program's dialogs without a user. SetUp
 * redirects the key and installs hooks that append a snapshot to boxes_ as each box or dialog
 * comes up. Tests then start the program, drive it through window messages and read what was
 * recorded. TearDown ends the program before it undoes any of this.
 */
#include "tests/ui_win32/win32_ui_fixture.h"

#include "tests/ui_common/sample_base.h"
#include "text/wide_text.h"
#include "ui/win32/application_key.h"
#include "ui/win32/busy_cursor.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/events.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {

void Win32UiTest::SetUp() {
  saved_directory_ = CurrentDirectory();
  saved_key_path_ = ApplicationKey().key_path();
  ApplicationKey().set_key_path(kTestKey);
  RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(kTestKey).c_str());
  common::ModalGate::SetMainWindowClosed(false);
  Modal::SetBoxHook([this](const common::Box& box) {
    BoxSeen seen = Seen();
    seen.caption = box.caption;
    seen.text = box.text;
    seen.icon = box.icon;
    boxes_.push_back(seen);
  });
  // The hook captures this, so TearDown has to clear it before the fixture goes away.
  Modal::SetHook([this](HWND dialog) {
    BoxSeen seen = Seen();
    seen.is_confirm = program_ != nullptr && dialog == program_->confirm_dialog().hwnd();
    boxes_.push_back(seen);
    // Anything else (the quick search) is cancelled.
    return seen.is_confirm ? confirm_answer_ : 2;
  });
}

void Win32UiTest::TearDown() {
  // Goes first, so that whatever the closing program stores or shows still meets the test key and
  // the hooks.
  EndProgram();
  Modal::SetHook({});
  Modal::SetBoxHook({});
  common::ModalGate::SetMainWindowClosed(false);
  SetCurrentDirectoryTo(saved_directory_);
  RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(kTestKey).c_str());
  ApplicationKey().set_key_path(saved_key_path_);
}

BoxSeen Win32UiTest::Seen() const {
  BoxSeen seen;
  seen.busy_cursor = BusyCursorShown();
  // A box may come up with no program running, so program_ is tested first.
  seen.tray_animated = program_ != nullptr && program_->main_window().Tray().Animated();
  return seen;
}

StartupOptions Win32UiTest::QuietOptions() const {
  StartupOptions options;
  options.pause_ms = 0;
  options.splash_candidates = {Utf8ToWide(settings_ / "Talvikx.dll")};
  return options;
}

Win32Program& Win32UiTest::StartProgram(StartupOptions options) {
  program_ = std::make_unique<Win32Program>(state_, std::move(options));
  // Start runs after program_ is set, so the hook can already recognise this program's
  // confirmation dialog.
  program_->Start();
  return *program_;
}

void Win32UiTest::EndProgram() { program_.reset(); }

void Win32UiTest::MakeBase() {
  common::cases::WriteSampleBase([this](const char* name) { return InBase(name); });
}

void Win32UiTest::CheckBase() {
  program_->main_window().DirectoryList().SetDirectory(BasePath());
  // SendMessageW returns only once the click has been handled. StartProgram must have been called
  // before.
  SendMessageW(program_->main_window().CheckButton(), BM_CLICK, 0, 0);
}

std::optional<std::string> Win32UiTest::Stored(const std::string& section,
                                               const std::string& name) {
  return ApplicationKey().Read(section, name);
}

void Win32UiTest::Store(const std::string& section, const std::string& name,
                        const std::string& value) {
  ApplicationKey().WriteAll(section, {{name, value}});
}

std::string Win32UiTest::CurrentDirectory() {
  wchar_t directory[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, directory);
  return WideToUtf8(directory);
}

void Win32UiTest::SetCurrentDirectoryTo(const std::string& path) {
  SetCurrentDirectoryW(Utf8ToWide(path).c_str());
}

std::wstring Win32UiTest::TestLibrary(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory = path;
  // Keeps the trailing separator: "C:\t\x.exe" becomes "C:\t\".
  directory.resize(directory.find_last_of(L"\\/") + 1);
  return directory + name;
}

std::wstring Win32UiTest::SplashLibraryPath() {
  std::wstring relative = Utf8ToWide(TALVIK_SPLASH_DIR);
  for (wchar_t& c : relative) c = c == L'/' ? L'\\' : c;
  return TestLibrary((relative + L"\\Talvikx.dll").c_str());
}

// Dispatches and asks done before looking at the clock, so even 0 ms handles what is pending.
void PumpMessages(int ms, const std::function<bool()>& done) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    DispatchPendingEvents();
    if (done && done()) return;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    // Waits 20 ms at most, or the 7 ms that may be left, so that done is asked again even when no
    // message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE,
                              static_cast<DWORD>(std::min<ULONGLONG>(end - now, 20)), QS_ALLINPUT);
  }
}

// With confirm false this also returns dialogs such as the quick search, whose caption and text
// stay empty.
std::vector<BoxSeen> Win32UiTest::BoxesOfKind(bool confirm) const {
  std::vector<BoxSeen> found;
  for (const BoxSeen& box : boxes_) {
    if (box.is_confirm == confirm) found.push_back(box);
  }
  return found;
}

}  // namespace talvik::ui::win32
