// The file list window's rules: what each button does, and how the header
// button, a selection change and a double click drive the header window
// and the button's caption, and the tip over each entry.

#include "ui/common/file_list_window.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "tests/ui_common/fakes.h"
#include "tests/workflow/workflow_fixture.h"
#include "workflow/file_list.h"

namespace talvik::ui::common {
namespace {

// An entry "T.DBF": measured (an empty measurement) or not, or not checked
// for `check_error`.
FileEntry NamedEntry(MarkState mark, bool measured = true, const std::string& check_error = "") {
  FileEntry entry;
  entry.Name = "T.DBF";
  entry.Mark = mark;
  if (measured) entry.Measured = TableCheck{};
  entry.CheckError = check_error;
  return entry;
}

// The header window and the header button, as calls.
class RecordedHeader : public HeaderWindowPort {
 public:
  bool HeaderVisible() const override { return visible; }
  void HideHeader() override {
    visible = false;
    calls.push_back("hide");
  }
  void FillHeader(const std::string& path) override {
    if (fail) throw Error("Cannot open file " + path);
    calls.push_back("fill " + FileNameOf(path));
  }
  void ShowHeaderInFront() override {
    visible = true;
    calls.push_back("show");
  }
  void SetHeaderButtonCaption(const std::string& caption) override {
    calls.push_back("caption " + caption);
  }
  void EmptyHeader(const std::string& caption) override { calls.push_back("empty " + caption); }

  bool visible = false;
  bool fail = false;
  Calls calls;
};

class FileListWindowTest : public talvik::testing::WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    Write("A.DBF", talvik::testing::TableWithDeleted(0));
    Write("B.DBF", talvik::testing::FaultyTable());
    workflow_.ListDbfFiles(dir_.path());
    window_.AttachHeaderWindow(&header_);
    port_.calls.clear();
  }

  FileListWindow window_{list_, workflow_};
  RecordedHeader header_;
};

TEST_F(FileListWindowTest, ButtonsAsDesignedFromTopToBottom) {
  const std::pair<const char*, const char*> expected[] = {
      {"bScanFiles", "Проверить\r\nи пометить"}, {"RxSpeedButton4", "Пометить\r\nвсе файлы"},
      {"RxSpeedButton3", "Снять\r\nпометки"},    {"bShowHeader", "Показать\r\nзаголовок"},
      {"RxSpeedButton2", "Исправить\r\nфайлы"},  {"RxSpeedButton5", "Упаковать\r\nфайлы"},
  };
  for (int i = 0; i < kFileListButtons; ++i) {
    EXPECT_EQ(static_cast<int>(kFileListButtonDesigns[i].button), i);
    EXPECT_STREQ(kFileListButtonDesigns[i].name, expected[i].first);
    EXPECT_STREQ(kFileListButtonDesigns[i].caption, expected[i].second);
  }
}

TEST_F(FileListWindowTest, EachButtonRunsItsCommand) {
  // The button, and the first call of the workflow's port it leads to, or
  // the marks it leaves.
  window_.OnButtonClicked(FileListButton::kMarkAll);
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kMarked);
  EXPECT_EQ(list_.GetMarkState(1), MarkState::kMarked);
  window_.OnButtonClicked(FileListButton::kUnmarkAll);
  EXPECT_EQ(list_.GetMarkState(1), MarkState::kUnmarked);
  window_.OnButtonClicked(FileListButton::kScanAndMark);
  EXPECT_EQ(list_.GetMarkState(1), MarkState::kMarked);
  EXPECT_EQ(port_.calls.front(), "work:started");

  state_.SetConfirmHandler([] { return ConfirmAnswer::kCancel; });
  const std::pair<FileListButton, const char*> runs[] = {
      {FileListButton::kRepair, "Обработка завершена."},
      {FileListButton::kPack, "Упаковка завершена."},
  };
  for (const auto& [button, closing_line] : runs) {
    window_.OnButtonClicked(button);
    EXPECT_EQ(state_.Log().back(), closing_line);
  }
  EXPECT_TRUE(header_.calls.empty());
}

// What the user does: the header button, a selection change, a double
// click, or the window system closing the header window.
enum class Act { kButton, kSelect, kDoubleClick, kClosed };

void Do(FileListWindow& window, Act act) {
  switch (act) {
    case Act::kButton:
      return window.OnButtonClicked(FileListButton::kHeader);
    case Act::kSelect:
      return window.OnSelectionChanged();
    case Act::kDoubleClick:
      return window.OnEntryDoubleClicked();
    case Act::kClosed:
      return window.OnHeaderWindowClosed();
  }
}

// From a given start, what the header window and its button go through.
struct HeaderCase {
  Act act;
  bool visible;
  int selected;
  Calls calls;
};

TEST_F(FileListWindowTest, HeaderButtonClicksAndDoubleClicksDriveTheHeaderWindow) {
  const std::string hide = "caption Спрятать\rзаголовок";
  const std::string show_again = "caption Показать\rзаголовок";
  const HeaderCase cases[] = {
      {Act::kButton, false, 1, {"fill B.DBF", hide, "show"}},
      {Act::kButton, true, 1, {"hide", show_again}},
      {Act::kButton, false, -1, {}},  // nothing selected
      {Act::kButton, true, -1, {"hide", show_again}},
      {Act::kSelect, true, 0, {"fill A.DBF"}},  // refilled in place
      {Act::kSelect, false, 0, {}},
      {Act::kSelect, true, -1, {}},
      {Act::kDoubleClick, false, 0, {"fill A.DBF", hide, "show"}},
      {Act::kDoubleClick, true, 1, {"fill B.DBF", hide, "show"}},
      {Act::kDoubleClick, false, -1, {}},
      {Act::kClosed, true, 0, {show_again}},
  };
  for (const HeaderCase& c : cases) {
    header_.visible = c.visible;
    header_.calls.clear();
    list_.SetSelectedIndex(c.selected);
    Do(window_, c.act);
    EXPECT_EQ(header_.calls, c.calls) << "act " << static_cast<int>(c.act) << ", visible "
                                      << c.visible << ", selected " << c.selected;
  }
}

// After a scan or run the header window shows its table as it is now, or
// nothing, and says why.
TEST_F(FileListWindowTest, TheHeaderWindowIsRefreshedWhenTheWorkEnds) {
  const std::string gone = "empty Cannot open file " + workflow_.FullPath(0);
  // Visible, the entry selected, whether its table can be opened.
  const std::tuple<bool, int, bool, Calls> cases[] = {
      {true, 0, true, {"fill A.DBF"}},
      {true, -1, true, {"empty Таблица не выбрана"}},
      {true, 0, false, {gone}},
      {false, 0, true, {}},
  };
  for (const auto& [visible, selected, opens, calls] : cases) {
    header_.visible = visible;
    header_.fail = !opens;
    header_.calls.clear();
    list_.SetSelectedIndex(selected);
    window_.RefreshHeader();
    EXPECT_EQ(header_.calls, calls) << visible << " " << selected << " " << opens;
  }
}

// As a scan or run measures a table, the header window shows it afresh
// when it is the selected one; a list emptied for a new check run leaves
// nothing of the last base's table in it, also while the summary is up.
TEST_F(FileListWindowTest, TheHeaderWindowFollowsTheTablesAsTheyAreMeasured) {
  // Visible, the entry selected, the entry measured.
  const std::tuple<bool, int, int, Calls> cases[] = {
      {true, 1, 1, {"fill B.DBF"}},
      {true, 1, 0, {}},
      {true, -1, 0, {}},
      {false, 1, 1, {}},
  };
  for (const auto& [visible, selected, measured, calls] : cases) {
    header_.visible = visible;
    header_.calls.clear();
    list_.SetSelectedIndex(selected);
    window_.TableMeasured(measured);
    EXPECT_EQ(header_.calls, calls) << visible << " " << selected << " " << measured;
  }

  header_.visible = true;
  header_.calls.clear();
  list_.SetSelectedIndex(0);
  talvik::testing::TempDir other;
  talvik::testing::TableWithDeleted(0).WriteTo(other / "X.DBF");
  port_.calls.clear();
  workflow_.ListDbfFiles(other.path());
  EXPECT_EQ(header_.calls, (Calls{"empty Таблица не выбрана"}));
  // The scan named each table it measured.
  EXPECT_EQ(port_.measured.back(), 0);
}

TEST_F(FileListWindowTest, ACheckBoxClickTogglesTheMarkAndSelectsItsEntry) {
  // The header window's visibility, the selection before, the entry
  // clicked, and the header window's calls.
  const std::tuple<bool, int, int, Calls> cases[] = {
      {true, 0, 1, {"fill B.DBF"}},
      {true, -1, 0, {"fill A.DBF"}},
      {true, 1, 1, {}},  // selected already: nothing to refill
      {false, 0, 1, {}},
  };
  for (const auto& [visible, selected, clicked, calls] : cases) {
    header_.visible = visible;
    header_.calls.clear();
    list_.SetSelectedIndex(selected);
    const MarkState before = list_.GetMarkState(clicked);
    window_.OnCheckBoxClicked(clicked);
    EXPECT_EQ(list_.SelectedIndex(), clicked);
    EXPECT_NE(list_.GetMarkState(clicked), before);
    EXPECT_EQ(header_.calls, calls) << visible << " " << selected << " " << clicked;
  }
}

// A run goes by the marks it started with: clicks on the boxes meanwhile
// change none, so no faulty table is left out without a word.
TEST_F(FileListWindowTest, MarksStayAsTheyAreDuringARun) {
  Write("C.DBF", talvik::testing::FaultyTable());
  workflow_.ListDbfFiles(dir_.path());
  ASSERT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Marked 0", "C.DBF Marked 0"}));
  workflow_.SetBackupQuestionPending(false);
  port_.on_dispatch = [this](int) {
    window_.OnCheckBoxClicked(2);
    window_.OnCheckBoxClicked(0);
  };
  workflow_.RepairRun();
  port_.on_dispatch = nullptr;

  int c_lines = 0;
  for (const std::string& line : state_.Log()) c_lines += line.starts_with(dir_ / "C.DBF") ? 1 : 0;
  EXPECT_GT(c_lines, 0) << "C.DBF was left out";
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"A.DBF Unmarked 0", "B.DBF Unmarked 0", "C.DBF Unmarked 0"}));
  // Once the run is over, clicks count again.
  window_.OnCheckBoxClicked(0);
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kMarked);
}

TEST(EntryToolTipTest, SaysWhatTheScanFound) {
  struct Case {
    int32_t deleted;
    int64_t length;
    int64_t expected;
    HeaderProblem problem;
    bool descriptors_disagree;
    const char* tip;
  };
  const Case cases[] = {
      {3, 1000, 1000, HeaderProblem::kNone, false, "Удаленных записей: 3\nДлина файла: 1000"},
      {0, 1100, 1000, HeaderProblem::kNone, false,
       "Удаленных записей: 0\nДлина файла: 1100\nОжидаемая длина: 1000"},
      {0, 1000, 1000, HeaderProblem::kNone, true,
       "Удаленных записей: 0\nДлина файла: 1000\n"
       "Замечание: описания полей не сходятся с размером записи"},
      {0, 20, 0, HeaderProblem::kFileTooShort, false,
       "Длина файла: 20\nЗаголовок поврежден: файл короче 32 байт"},
      {0, 500, 900, HeaderProblem::kNegativeRecordCount, false,
       "Длина файла: 500\nЗаголовок поврежден: число записей отрицательно"},
  };
  for (const Case& c : cases) {
    FileEntry entry = NamedEntry(MarkState::kMarked);
    entry.DeletedCount = c.deleted;
    entry.Measured->FileLength = c.length;
    entry.Measured->ExpectedLength = c.expected;
    entry.Measured->Problem = c.problem;
    entry.Measured->DescriptorsDisagree = c.descriptors_disagree;
    EXPECT_EQ(EntryToolTip(entry), c.tip);
  }
  EXPECT_EQ(EntryToolTip(NamedEntry(MarkState::kUnmarked, false)), "");
  EXPECT_EQ(EntryToolTip(NamedEntry(MarkState::kUnmarked, false, "Cannot open file /b/T.DBF")),
            "Не проверена: Cannot open file /b/T.DBF");
  // A table the last run left as it was says why on the last line.
  FileEntry left = NamedEntry(MarkState::kMarked);
  left.LeftReason = "таблица открыта другой программой";
  left.Measured->FileLength = left.Measured->ExpectedLength = 1000;
  EXPECT_EQ(EntryToolTip(left),
            "Удаленных записей: 0\nДлина файла: 1000\n"
            "После обработки: таблица открыта другой программой");
  left.Measured.reset();
  EXPECT_EQ(EntryToolTip(left), "После обработки: таблица открыта другой программой");
  // What the scan found beyond the header comes before the run's reason.
  left.Findings = {"структура таблицы не совпадает со словарем базы: поле SUM",
                   "поврежденные записи 447-503"};
  EXPECT_EQ(EntryToolTip(left),
            "структура таблицы не совпадает со словарем базы: поле SUM\n"
            "поврежденные записи 447-503\n"
            "После обработки: таблица открыта другой программой");
}

TEST_F(FileListWindowTest, ATableThatCannotBeOpenedEndsTheHandlerBeforeTheCaption) {
  header_.fail = true;
  list_.SetSelectedIndex(0);
  for (const Act act : {Act::kButton, Act::kDoubleClick}) {
    EXPECT_THROW(Do(window_, act), Error);
    EXPECT_TRUE(header_.calls.empty());
    EXPECT_FALSE(header_.visible);
  }
}

TEST_F(FileListWindowTest, WithoutAHeaderWindowTheHeaderHandlersDoNothing) {
  window_.AttachHeaderWindow(nullptr);
  list_.SetSelectedIndex(0);
  window_.OnButtonClicked(FileListButton::kHeader);
  window_.OnSelectionChanged();
  window_.OnEntryDoubleClicked();
  window_.OnHeaderWindowClosed();
  EXPECT_TRUE(header_.calls.empty());
}

TEST_F(FileListWindowTest, TheHeaderWindowsHookTellsOfItsClosingWhileItIsAttached) {
  std::function<void()> on_closed;
  window_.AttachHeaderWindow(&header_, &on_closed);
  ASSERT_TRUE(on_closed);
  on_closed();
  EXPECT_EQ(header_.calls,
            (Calls{std::string("caption ") + FileListWindowDesign::kShowHeaderAgainCaption}));

  RecordedHeader other;
  std::function<void()> other_closed;
  window_.AttachHeaderWindow(&other, &other_closed);
  EXPECT_FALSE(on_closed);  // taken back from the window no longer attached
  EXPECT_TRUE(other_closed);
  window_.AttachHeaderWindow(nullptr, &on_closed);
  EXPECT_FALSE(other_closed);
  EXPECT_FALSE(on_closed);  // nothing is attached
}

TEST(FileListKeysTest, EachCommandHasItsOwnKeyShownInItsTip) {
  const std::pair<FileListButton, const char*> tips[] = {
      {FileListButton::kScanAndMark, "Проверить и пометить (F5)"},
      {FileListButton::kMarkAll, "Пометить все файлы (Ctrl+A)"},
      {FileListButton::kUnmarkAll, "Снять пометки (Ctrl+Shift+A)"},
      {FileListButton::kHeader, "Показать заголовок (F3)"},
      {FileListButton::kRepair, "Исправить файлы (Ctrl+R)"},
      {FileListButton::kPack, "Упаковать файлы (Ctrl+U)"},
  };
  for (const auto& [button, tip] : tips) {
    EXPECT_EQ(ButtonToolTip(kFileListButtonDesigns[static_cast<size_t>(button)].caption, button),
              tip);
  }
  // The header button's later captions break their line with "\r" alone.
  EXPECT_EQ(ButtonToolTip(FileListWindowDesign::kHideHeaderCaption, FileListButton::kHeader),
            "Спрятать заголовок (F3)");
  // No key twice; none that the list itself takes (Enter, the space bar).
  for (size_t i = 0; i < kFileListShortcuts.size(); ++i) {
    const KeyChord& key = kFileListShortcuts[i];
    EXPECT_TRUE(key.function_key > 0 || key.ctrl) << i;
    for (size_t j = i + 1; j < kFileListShortcuts.size(); ++j) {
      EXPECT_NE(KeyChordText(key), KeyChordText(kFileListShortcuts[j])) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace talvik::ui::common
