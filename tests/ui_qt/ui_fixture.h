#pragma once

// The fixture of the desktop program's tests: a fresh settings location, a
// fresh working state and an empty Wine prefix (no registered bases) per
// test, a base of generated tables, and every modal box and dialog answered
// through the Modal hook and recorded.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "ui/qt/startup.h"

namespace talvik::ui::qt {

class TfConfirm;
class TfOpenDB;

// What a box or dialog looked like when it came up.
struct BoxSeen {
  bool is_confirm = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool tray_animated = false;
  bool busy_cursor = false;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // No splash library, no pause; the drive selector offers the root alone.
  static StartupOptions QuietOptions();
  QtProgram& StartProgram(StartupOptions options = QuietOptions());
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

  std::vector<BoxSeen> BoxesOfKind(bool confirm) const;
  std::vector<BoxSeen> boxes_;
  // Answers the backup confirmation; by default presses "Продолжить".
  std::function<int(TfConfirm&)> answer_confirm_;
  // Answers the quick search; by default presses "Отмена". Counted in
  // quick_searches_, not in boxes_.
  std::function<int(TfOpenDB&)> answer_quick_search_;
  int quick_searches_ = 0;

  // Makes `prefix` the user's Wine prefix for the rest of the test.
  static void UseWinePrefix(const std::string& prefix);

  // The working state of this test's program (of every program a test
  // starts and ends in turn, as of one run of the real program).
  WorkingState& State() { return state_; }

  testing::TempDir settings_;
  testing::TempDir base_;
  WorkingState state_;
  std::unique_ptr<QtProgram> program_;

 private:
  QString saved_cwd_;
  std::optional<QByteArray> saved_wine_prefix_;
};

// Presses one of the dialog's buttons (1 "Продолжить", 2 "Отменить", 3
// "Explorer", 4 "Сохранить копию") and returns the dialog's result.
int Press(TfConfirm& dialog, int button);

}  // namespace talvik::ui::qt
