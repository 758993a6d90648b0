// The small windows' rules: the results log's LogLine, the backup
// confirmation's texts, its Explorer command and its "Сохранить копию",
// and the workflow's port of the desktop program.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backup.h"
#include "engine/error.h"
#include "engine/working_state.h"
#include "tests/ui_common/fakes.h"
#include "ui/common/confirm_dialog.h"
#include "ui/common/desktop_port.h"
#include "ui/common/log_window.h"

namespace talvik::ui::common {
namespace {

TEST(LogWindowTest, LogLineShowsAHiddenWindowAppendsTheLineAndBringsItIntoView) {
  class RecordedLog : public LogView {
   public:
    bool LogVisible() const override { return visible; }
    void ShowLogInFront() override {
      visible = true;
      calls.push_back("show");
    }
    void AppendLine(const std::string& line) override { calls.push_back("append " + line); }
    void ShowLastLine() override { calls.push_back("last"); }
    bool visible = false;
    Calls calls;
  } log;
  LogLine(log, "first");
  LogLine(log, "second");
  log.visible = false;  // closed by the user
  LogLine(log, "third");
  EXPECT_EQ(log.calls, (Calls{"show", "append first", "last", "append second", "last", "show",
                              "append third", "last"}));
}

TEST(ConfirmDialogTest, AnswersAndTexts) {
  EXPECT_EQ(kContinueResult, 1);
  EXPECT_EQ(kCancelResult, 2);
  for (const ConfirmAnswer answer : {ConfirmAnswer::kContinue, ConfirmAnswer::kCancel}) {
    EXPECT_EQ(AnswerOf(ResultOf(answer)), answer);
  }
  EXPECT_EQ(AnswerOf(0), ConfirmAnswer::kCancel);  // a dialog that ended with no answer
  // Nobody to ask: nothing is changed behind the user's back.
  EXPECT_EQ(WorkingState().AskConfirmation(), ConfirmAnswer::kCancel);
  EXPECT_STREQ(ConfirmDialogDesign::kCaption, "Требуется подтверждение");
  EXPECT_STREQ(ConfirmDialogDesign::kContinueCaption, "Продолжить");
  EXPECT_STREQ(ConfirmDialogDesign::kExplorerCaption, "Explorer");
  EXPECT_STREQ(ConfirmDialogDesign::kCancelCaption, "Отменить");
  EXPECT_STREQ(ConfirmDialogDesign::kSaveCopyCaption, "Сохранить копию");
  EXPECT_STREQ(kBackupSavedLine, "Копия базы сохранена: ");
}

// The dialog and toolkit under "Сохранить копию", with a copy that reports
// its progress in many small pieces and then succeeds or fails.
class RecordedSaveCopy : public SaveCopyPort {
 public:
  RecordedSaveCopy() { busy.cursor_calls = &calls; }
  bool TrayAnimated() const override { return tray; }
  void SetTrayAnimated(bool on) override {
    tray = on;
    calls.push_back(on ? "tray on" : "tray off");
  }
  void ShowErrorBox(const std::string& message) override { calls.push_back("error " + message); }
  std::string CopyBase(WorkingState& state, const std::string& base_directory) override {
    calls.push_back("copy " + base_directory);
    for (int64_t done = 0; done <= 100000; ++done) state.ReportProgress(done, 100000);
    if (failure) throw Error(*failure);
    return "/data/base.копия-2026-12-17-091500";
  }

  bool tray = false;
  std::optional<std::string> failure;
  Calls calls;
  RecordedBusy busy;
};

TEST(ConfirmDialogTest, SaveCopyCopiesTheBaseLogsTheCopyAndContinues) {
  struct Case {
    bool tray_before;  // a repair run has the tray animated already
    Calls calls;
  };
  const Case cases[] = {
      {false, {"busy cursor", "tray on", "copy /data/base/", "cursor back", "tray off"}},
      {true, {"busy cursor", "copy /data/base/", "cursor back"}},
  };
  for (const Case& c : cases) {
    WorkingState state;
    state.BaseDirectory = "/data/base/";
    state.LogLine("b.dbf: ...");
    int program_reports = 0;  // the program's own listener, in place before
    state.SetProgressListener([&program_reports](int64_t, int64_t) { ++program_reports; });
    RecordedSaveCopy port;
    port.tray = c.tray_before;
    EXPECT_EQ(OnSaveCopyClicked(state, port, port.busy), ConfirmAnswer::kContinue);
    EXPECT_EQ(port.calls, c.calls);
    EXPECT_EQ(port.tray, c.tray_before);
    EXPECT_EQ(state.Log(),
              (std::vector<std::string>{
                  "b.dbf: ...", "Копия базы сохранена: /data/base.копия-2026-12-17-091500"}));
    // Events ran as the copy went on, once per step of the whole, and the
    // user's input waited.
    EXPECT_EQ(port.busy.dispatches, kSaveCopyDispatchSteps + 1);
    EXPECT_EQ(port.busy.inputs, std::set{BusyPort::Input::kHeld});
    // The copy's listener stood in for the program's while it ran, and the
    // program's is back after it.
    EXPECT_EQ(program_reports, 0);
    state.ReportProgress(1, 2);
    EXPECT_EQ(port.busy.dispatches, kSaveCopyDispatchSteps + 1);
    EXPECT_EQ(program_reports, 1);
  }
}

TEST(ConfirmDialogTest, AFailedCopyShowsItsErrorAndAnswersNothing) {
  WorkingState state;
  state.BaseDirectory = "/data/base/";
  RecordedSaveCopy port;
  port.failure = "Cannot open file /data/base/A.DBF";
  EXPECT_EQ(OnSaveCopyClicked(state, port, port.busy), std::nullopt);
  // The box comes once the cursor and the tray are back.
  EXPECT_EQ(port.calls, (Calls{"busy cursor", "tray on", "copy /data/base/", "cursor back",
                               "tray off", "error Cannot open file /data/base/A.DBF"}));
  EXPECT_TRUE(state.Log().empty());
  state.ReportProgress(1, 2);
  EXPECT_EQ(port.busy.dispatches, kSaveCopyDispatchSteps + 1);
}

TEST(ConfirmDialogTest, ExplorerOpensTheBaseDirectoryAsOneArgument) {
#ifdef _WIN32
  const std::pair<const char*, Command> cases[] = {
      {"C:\\1C\\Бухгалтерия 2003\\", {"explorer.exe", {"C:\\1C\\Бухгалтерия 2003"}}},
      {"C:\\", {"explorer.exe", {"C:\\"}}},
      {"\\\\server\\share\\", {"explorer.exe", {"\\\\server\\share\\"}}},
  };
#else
  const std::string current = std::filesystem::current_path().string();
  const std::pair<std::string, Command> cases[] = {
      {"/tmp/Бухгалтерия 2003; rm -rf ~ $(id)/",
       {"xdg-open", {"/tmp/Бухгалтерия 2003; rm -rf ~ $(id)/"}}},
      {"-base/", {"xdg-open", {current + "/-base/"}}},  // never an option
      {"", {"xdg-open", {current}}},
  };
#endif
  for (const auto& [directory, command] : cases) {
    EXPECT_EQ(ExplorerCommand(directory), command) << directory;
  }
}

TEST(DesktopWorkflowPortTest, BoxesTrayAndFileListWindow) {
  RecordedBoxes boxes;
  RecordedBusy busy;
  DesktopWorkflowPort port(boxes, busy);
  EXPECT_EQ(port.windows(), static_cast<WindowPort*>(&port));
  // Nothing attached yet: nothing happens.
  port.WorkStarted();
  port.CheckRunEnded();
  port.TablesDone();
  port.WorkEnded();

  Calls calls;
  port.Attach({[&calls](bool on) { calls.push_back(on ? "tray on" : "tray off"); },
               [&calls] { calls.push_back("file list"); },
               [&calls](const std::string& tip) { calls.push_back("tip " + tip); },
               [&calls] { calls.push_back("work ended"); },
               [&calls](int index) { calls.push_back("measured " + std::to_string(index)); }});
  port.WorkStarted();
  port.CheckRunEnded();
  port.FileStarted({TableWork::kPack, 0, 2, 1, 2, "/base/SC12.DBF"});
  // Asked to end: the tip says so until the tables are done.
  port.WorkEndsAfterTable();
  port.TableMeasured(0);
  port.TablesDone();
  port.WorkEnded();
  port.FileStarted({TableWork::kPack, 0, 1, 1, 1, "/base/SC12.DBF"});
  port.Attach({});
  port.WorkStarted();
  port.TablesDone();
  EXPECT_EQ(calls, (Calls{"tray on", "file list", "tip Упаковка SC12.DBF — 1 из 2, 0 %",
                          "tip Упаковка SC12.DBF — 1 из 2, 0 %\nРабота будет закончена после "
                          "текущей таблицы.",
                          "measured 0", "tip ", "tray off", "work ended",
                          "tip Упаковка SC12.DBF — 1 из 1, 0 %"}));

  port.ShowWarning("Обнаружены файлы\rс фрагментацией");
  port.ShowMessage("Переиндексируйте базу данных.");
  const Box expected[] = {
      {"Warning", BoxIcon::kWarning, "Обнаружены файлы\nс фрагментацией"},
      {"Talvik", BoxIcon::kNone, "Переиндексируйте базу данных."},
  };
  EXPECT_EQ(boxes.shown, std::vector<Box>(std::begin(expected), std::end(expected)));
}

TEST(DesktopWorkflowPortTest, TheBusyCursorAndEveryEventThroughTheToolkit) {
  RecordedBoxes boxes;
  RecordedBusy busy;
  Calls cursor;
  busy.cursor_calls = &cursor;
  DesktopWorkflowPort port(boxes, busy);
  WindowPort& windows = *port.windows();
  windows.WorkStarted();
  port.DispatchPendingEvents();
  windows.WorkEnded();
  EXPECT_EQ(cursor, (Calls{"busy cursor", "cursor back"}));
  // Between tables the finish button and the marks work: input too.
  EXPECT_EQ(busy.dispatches, 1);
  EXPECT_EQ(busy.inputs, std::set{BusyPort::Input::kDispatched});
}

}  // namespace
}  // namespace talvik::ui::common
