// talvik-tray-frames.exe (Win32): packs the tables of DIR through the
// program's own windows, as a user who pressed "Упаковать файлы" after the
// check, and prints how many of the tray icon's 150 ms frames moved on
// meanwhile (bench/tray_frames.h). Run under Wine on a copy: the tables are
// packed.
//
//   talvik-tray-frames.exe DIR

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <cstdio>
#include <string>

#include "bench/tray_frames.h"
#include "engine/working_state.h"
#include "text/wide_text.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"
#include "ui/win32/startup.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: talvik-tray-frames DIR\n", stderr);
    return 64;
  }
  const std::string directory = talvik::WideToUtf8(argv[1]);
  talvik::ui::win32::RegisterCommonControls();
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Every box is answered at once: the check's summary, the reminder.
  talvik::ui::win32::Modal::SetBoxHook([](const talvik::ui::common::Box& /*box*/) {});
  int code = 1;
  {
    talvik::WorkingState state;
    talvik::ui::win32::StartupOptions options;
    options.pause_ms = 0;
    options.quick_search = [] { return std::optional<std::string>(); };
    talvik::ui::win32::Win32Program program(state, options);
    program.Start();
    program.workflow().CheckRun(directory);
    // The backup question is not what is timed.
    program.workflow().SetBackupQuestionPending(false);
    code = talvik::bench::ReportTrayFrames(
        [&program] { program.file_list_window().Press(talvik::ui::common::FileListButton::kPack); },
        [&program] { return program.main_window().Tray().FramesAdvanced(); });
    program.main_window().Close();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
