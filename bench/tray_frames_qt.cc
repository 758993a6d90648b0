// talvik-tray-frames (Qt): packs the tables of DIR through the program's own
// windows, as a user who pressed "Упаковать файлы" after the check, and
// prints how many of the tray icon's 150 ms frames moved on meanwhile
// (bench/tray_frames.h). Run offscreen (QT_QPA_PLATFORM=offscreen) on a copy:
// the tables are packed.
//
//   talvik-tray-frames DIR

#include <QApplication>
#include <cstdio>

#include "bench/tray_frames.h"
#include "engine/working_state.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/startup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: talvik-tray-frames DIR\n", stderr);
    return 64;
  }
  const std::string directory = argv[1];
  QApplication app(argc, argv);
  // Every box is answered at once: the check's summary, the reminder.
  talvik::ui::qt::Modal::SetHook([](QDialog& /*dialog*/) { return 1; });
  talvik::WorkingState state;
  talvik::ui::qt::StartupOptions options;
  options.pause_ms = 0;
  options.quick_search = [] { return std::optional<QString>(); };
  talvik::ui::qt::QtProgram program(state, options);
  program.Start();
  program.workflow().CheckRun(directory);
  // The backup question is not what is timed.
  program.workflow().SetBackupQuestionPending(false);
  const int code = talvik::bench::ReportTrayFrames(
      [&program] { program.file_list_window().Press(talvik::ui::common::FileListButton::kPack); },
      [&program] { return program.main_window().Tray().FramesAdvanced(); });
  program.main_window().close();
  return code;
}
