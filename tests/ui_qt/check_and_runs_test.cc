// The main job in windows: the repair and pack runs from the file list
// window, the finish button during a run, failures reaching the error box,
// and the tip over each row. The check run from the main window is a
// scenario of both ports (tests/ui_scenarios/check_run_scenarios.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QMetaObject>
#include <QPushButton>
#include <filesystem>

#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/ui_common/finish_during_run.h"
#include "tests/ui_qt/ui_fixture.h"
#include "ui/qt/app_info.h"
#include "ui/qt/confirm_dialog.h"
#include "ui/qt/file_list_model.h"
#include "ui/qt/file_list_window.h"
#include "ui/qt/log_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/speed_button.h"
#include "workflow/workflow.h"

namespace talvik::ui::qt {
namespace {

using sample::ReadFile;
using testing::FileExists;

// The record count of a table's header.
int32_t HeaderCount(const std::string& path) {
  const std::string bytes = ReadFile(path);
  // The count ends at byte 7, so a file of fewer than 8 bytes has no whole count; -1 stands for
  // that.
  if (bytes.size() < 8) return -1;
  uint32_t count = 0;
  // The count lies in bytes 4 to 7, low byte first, so the loop runs from the high byte down: 05
  // 00 00 00 gives 5. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended
  // over the bits already gathered.
  for (int i = 7; i >= 4; --i)
    count = (count << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
  return static_cast<int32_t>(count);
}

QStringList Names(TfFileList& window) {
  QStringList names;
  for (int row = 0; row < window.model().rowCount(); ++row) {
    names << window.model().index(row).data(Qt::DisplayRole).toString();
  }
  return names;
}

// Reads the marks through the view's own model, in row order, so the result is what the user sees
// in the list. A grayed entry comes back as Qt::PartiallyChecked.
std::vector<Qt::CheckState> CheckStates(TfFileList& window) {
  std::vector<Qt::CheckState> states;
  QAbstractItemModel* model = window.TableList().model();
  for (int row = 0; row < model->rowCount(); ++row) {
    states.push_back(
        static_cast<Qt::CheckState>(model->index(row, 0).data(Qt::CheckStateRole).toInt()));
  }
  return states;
}

// E.DBF gets 9 bytes of text, less than the 32 bytes the scan wants for a header. The files are
// listed by a direct call to the workflow, without any button.
TEST_F(UiTest, EachRowsTipSaysWhatTheScanFound) {
  MakeBase();
  sample::WriteFile(InBase("E.DBF"), "too short");
  QtProgram& program = StartProgram();
  TfFileList& list = program.file_list_window();
  const auto tip = [&list](int row) {
    return list.model().index(row).data(Qt::ToolTipRole).toString().toStdString();
  };
  const auto length = [this](const char* name) {
    return "Длина файла: " + std::to_string(std::filesystem::file_size(InBase(name)));
  };
  program.workflow().ListDbfFiles(BasePath());
  // The order ignores case (b.dbf stands between A.DBF and C.Dbf), and the row numbers used below
  // depend on it.
  ASSERT_EQ(Names(list), (QStringList{"A.DBF", "b.dbf", "C.Dbf", "D.DBF", "E.DBF"}));

  EXPECT_EQ(tip(0), "Удаленных записей: 0\n" + length("A.DBF"));
  // Only the start is compared: b.dbf has an expected length that differs from its real one, and
  // the number after the last colon is left open.
  EXPECT_TRUE(
      tip(1).starts_with("Удаленных записей: 0\n" + length("b.dbf") + "\nОжидаемая длина: "))
      << tip(1);
  // C.Dbf and D.DBF differ by one deleted record, 11 against 10. The repair test below sees the
  // first grayed and the second unmarked.
  EXPECT_EQ(tip(2), "Удаленных записей: 11\n" + length("C.Dbf"));
  EXPECT_EQ(tip(3), "Удаленных записей: 10\n" + length("D.DBF"));
  // With an unreadable header there is no count of deleted records, so the tip begins with the
  // length and ends with the reason.
  EXPECT_EQ(tip(4), length("E.DBF") + "\nЗаголовок поврежден: файл короче 32 байт");
}

TEST_F(UiTest, RepairRunFromTheButtonLogsEachStepAndRepairsTheTable) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  const std::string a_before = ReadFile(InBase("A.DBF"));
  // Drops the boxes the check has shown, so that the counts below are those of the repair run
  // alone.
  boxes_.clear();

  // The click returns only when the run has ended, the confirmation included, so the results can
  // be read straight after it.
  program.file_list_window().RepairButton().click();

  ASSERT_EQ(BoxesOfKind(true).size(), 1u);  // asked once, before b.dbf
  const std::string b = InBase("b.dbf");
  const std::string c = InBase("C.Dbf");
  EXPECT_EQ(program.log_window().Lines(),
            (QStringList{QString::fromStdString(b + ": 2 несуществующих записей"),
                         QString::fromStdString(b + ": Корректирую заголовок"),
                         QString::fromStdString(b + ": Удаляю индексный файл (.CDX)"),
                         QString::fromStdString(c + ": Здоров"), "Обработка завершена."}));
  EXPECT_TRUE(program.log_window().isVisible());
  // The two records that do not exist are gone from the count, which leaves five.
  EXPECT_EQ(HeaderCount(b), 5);
  EXPECT_FALSE(FileExists(InBase("b.CDX")));
  EXPECT_EQ(ReadFile(InBase("A.DBF")), a_before);
  // C.Dbf is as fragmented as before: its mark stays.
  EXPECT_EQ(CheckStates(program.file_list_window()),
            (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::PartiallyChecked,
                                         Qt::Unchecked}));

  // The reminder to reindex belongs to a run that has deleted an index file, here b.CDX; the
  // declined run below shows none.
  const std::vector<BoxSeen> boxes = BoxesOfKind(false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Переиндексируйте базу данных.");
  EXPECT_EQ(boxes[0].title, ApplicationTitle());
  EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
}

TEST_F(UiTest, DeclinedConfirmationChangesNothing) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  const std::string b_before = ReadFile(InBase("b.dbf"));
  // Pressing 2 in the dialog declines the question; the untouched table and index below show it.
  answer_confirm_ = [](TfConfirm& dialog) { return Press(dialog, 2); };
  boxes_.clear();

  program.file_list_window().RepairButton().click();

  EXPECT_EQ(BoxesOfKind(true).size(), 1u);
  EXPECT_EQ(ReadFile(InBase("b.dbf")), b_before);
  EXPECT_TRUE(FileExists(InBase("b.CDX")));
  // A refusal does not settle the backup question: it is still pending after the run.
  EXPECT_TRUE(program.workflow().BackupQuestionPending());
  EXPECT_EQ(program.log_window().Lines().back(), "Обработка завершена.");
  EXPECT_TRUE(BoxesOfKind(false).empty());  // no index deleted: no reminder
}

TEST_F(UiTest, PackRunFromTheButtonRemovesTheDeletedRecords) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  const auto c_size = ReadFile(InBase("C.Dbf")).size();
  boxes_.clear();

  program.file_list_window().PackButton().click();

  const QStringList lines = program.log_window().Lines();
  EXPECT_TRUE(
      lines.contains(QString::fromStdString(InBase("C.Dbf") + ": Удалено 11 пустых фрагментов")));
  EXPECT_EQ(lines.back(), "Упаковка завершена.");
  // Each of the 11 deleted records takes 20 bytes, so the packed file is 220 bytes shorter.
  EXPECT_EQ(ReadFile(InBase("C.Dbf")).size(), c_size - 11 * 20);
  EXPECT_EQ(HeaderCount(InBase("b.dbf")), 5);  // repaired on the way, after the confirmation
  // One confirmation covers the whole run, though it changes both b.dbf and C.Dbf.
  EXPECT_EQ(BoxesOfKind(true).size(), 1u);
  ASSERT_EQ(BoxesOfKind(false).size(), 1u);
  EXPECT_EQ(BoxesOfKind(false)[0].text, "Переиндексируйте базу данных.");
}

// Both buttons must bring all four entries to one state, whatever mark the check gave each of
// them, and no grayed entry may be left over.
TEST_F(UiTest, MarkAllAndUnmarkAllButtonsActOnGrayedEntriesToo) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  TfFileList& list = program.file_list_window();
  list.MarkAllButton().click();
  EXPECT_EQ(CheckStates(list), std::vector<Qt::CheckState>(4, Qt::Checked));
  list.UnmarkAllButton().click();
  EXPECT_EQ(CheckStates(list), std::vector<Qt::CheckState>(4, Qt::Unchecked));
}

// The user ends the program while a pack run works.
class FinishDuringRunTest : public UiTest,
                            public ::testing::WithParamInterface<common::cases::FinishCase> {};

// Each case ends the program in one of two ways, by the finish button or by closing the main
// window, and the outcome must be the same.
TEST_P(FinishDuringRunTest, EndsTheRunAsTheUserAsked) {
  common::cases::WriteFinishTables([this](const char* name) { return InBase(name); });
  QtProgram& program = StartProgram();
  CheckBase();
  boxes_.clear();

  // Waits in the queue for the run's first dispatch of events.
  if (GetParam().finish_button) {
    // The queued connection only posts the click. Called directly, it would end the program before
    // the pack run had begun; posted, it is delivered when the run started below lets events
    // through.
    QMetaObject::invokeMethod(
        &program.main_window(), [&program] { program.main_window().FinishButton().click(); },
        Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        &program.main_window(), [&program] { program.main_window().close(); },
        Qt::QueuedConnection);
  }
  program.file_list_window().PackButton().click();

  // The windows stayed up for the table in hand, and tell what was done.
  EXPECT_TRUE(program.main_window().isVisible());
  // The request to finish has been taken, yet the main window does not count as closed until the
  // event loop runs again.
  EXPECT_FALSE(Modal::MainWindowClosed());
  common::cases::ExpectRunEndedAfterTheFirst(program.workflow(), program.file_list(),
                                             State().Log());
  // No box was filtered out here, so the single entry also means that the run asked for no
  // confirmation.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Переиндексируйте базу данных.");
  // Then the program ends, back in its event loop.
  EXPECT_EQ(program.Exec(), 0);
  EXPECT_FALSE(program.main_window().isVisible());
}

// The empty prefix is allowed by GoogleTest; the cases are told apart by the names FinishCaseName
// gives them.
INSTANTIATE_TEST_SUITE_P(, FinishDuringRunTest, ::testing::ValuesIn(common::cases::kFinishCases),
                         common::cases::FinishCaseName);

// A table that cannot be opened is not checked, and the scan goes on: its
// summary counts it, and nothing else is shown.
TEST_F(UiTest, ATableThatCannotBeOpenedIsCountedAndTheScanGoesOn) {
  MakeBase();
  QtProgram& program = StartProgram();
  CheckBase();
  // The file goes after the check has listed it, so the next scan meets a name with no file behind
  // it.
  ASSERT_TRUE(std::remove(InBase("b.dbf").c_str()) == 0);
  boxes_.clear();

  program.file_list_window().ScanAndMarkButton().click();

  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("Не удалось проверить файлов: 1")))
      << boxes_[0].text.toStdString();
  // The failure must not skip the end of the scan: the animation is stopped and the busy cursor
  // taken back.
  EXPECT_FALSE(program.main_window().Tray().Animated());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UiTest, BoxesAndDialogsAfterTheMainWindowClosedAnswerCancelAtOnce) {
  QtProgram& program = StartProgram();
  program.main_window().close();
  // Once the main window is closed, Ask must return at once without showing the dialog. An empty
  // boxes_ below shows that neither the question nor the two messages came up.
  EXPECT_EQ(program.confirm_dialog().Ask(), ConfirmAnswer::kCancel);
  ShowErrorBox(QStringLiteral("late"));
  ShowPlainBox(QStringLiteral("late"));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(program.confirm_dialog().isVisible());
}

}  // namespace
}  // namespace talvik::ui::qt
