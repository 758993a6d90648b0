// The backup confirmation dialog in Win32: its texts and places, its
// answers to Enter, Esc and the close box, where the focus goes, the
// Explorer button's command line, and "Сохранить копию" with the real copy
// of a base.

#include "ui/win32/confirm_dialog.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <filesystem>
#include <optional>

#include "engine/backup.h"
#include "engine/io_faults.h"
#include "sample/dbf_builder.h"
#include "tests/support/fault_codes.h"
#include "tests/ui_common/backup_copy.h"
#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/dialogs_fixture.h"
#include "text/wide_text.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

using testing::FsPath;

using common::cases::CopyLogged;
using common::cases::FilesUnder;

// The command line split as the started program's C runtime splits it.
std::vector<std::wstring> Split(const std::wstring& command_line) {
  // CommandLineToArgvW returns a single block holding both the pointers and the strings, so the
  // vector copies each argument before LocalFree releases it.
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(command_line.c_str(), &count);
  std::vector<std::wstring> split(arguments, arguments + count);
  LocalFree(arguments);
  return split;
}

// Gives a control's rectangle in the client coordinates of `window`. GetWindowRect answers in
// screen coordinates, and MapWindowPoints, told to map 2 points from the screen (nullptr),
// converts both corners of the RECT at once.
RECT PlaceIn(HWND control, HWND window) {
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Adds a confirmation dialog of its own to the base fixture, built over the same state_ and
// reporting its tray switches into tray_. The base's Modal hook looks confirm_ up each time a
// dialog opens, so a test may replace confirm_ before it asks again.
class ConfirmDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    confirm_ = std::make_unique<TfConfirm>(state_, [this](bool on) { tray_.push_back(on); });
  }

  // Opens the dialog through Ask, lets `act` work on it while it is up,
  // and returns Ask's answer; none when the dialog was still open.
  std::optional<ConfirmAnswer> AskWhile(const std::function<void(TfConfirm&)>& act) {
    // Cleared for each call, since one test may ask several times and an earlier open dialog must
    // not decide this answer.
    still_open_ = false;
    // The Modal hook of DialogsTest::SetUp calls this in place of the modal loop, and Ask gets the
    // returned number as the dialog's result.
    answer_confirm_ = [this, act](TfConfirm& dialog) {
      // The dialog must be active before `act` runs: BM_CLICK can fail in an inactive dialog, and
      // GetFocus sees only the focus of the active window.
      ShowActive(dialog.hwnd());
      act(dialog);
      // A result of 0 means that nothing has ended the dialog. The hook still has to return some
      // number, so -1 goes back and the flag makes AskWhile drop whatever Ask turns it into.
      still_open_ = dialog.result() == 0;
      return still_open_ ? -1 : dialog.result();
    };
    const ConfirmAnswer answer = confirm_->Ask();
    if (still_open_) return std::nullopt;
    return answer;
  }

  // A member and not a local of AskWhile, because the function stored in answer_confirm_ stays
  // installed after AskWhile returns.
  bool still_open_ = false;

  // SendMessageW returns only after the click has been handled, so the caller can read result() on
  // the next line.
  static void ClickOn(TfConfirm& dialog, TfConfirm::Button button) {
    SendMessageW(dialog.ButtonOf(button), BM_CLICK, 0, 0);
  }

  // What the dialog asked of the tray animation, in order: true for on, false for off.
  std::vector<bool> tray_;
};

// Reads everything from the window without showing it or calling Ask. The font note is attached to
// each failure because the measured sizes depend on the font that was really drawn.
TEST_F(ConfirmDialogTest, ShowsTheDesignedTextsAndPlaces) {
  SCOPED_TRACE(DesignFontNote());
  TfConfirm& dialog = *confirm_;
  HWND window = dialog.hwnd();
  EXPECT_EQ(Text(window), "Требуется подтверждение");
  EXPECT_EQ(Text(dialog.HeadingLabel()), "Внимание!");
  EXPECT_EQ(Text(dialog.AdviceLabel()),
            "Если Вы еще не создали резервную копию базы \r\nданных, рекомендую сделать это прямо "
            "сейчас. \r\nДля этого нажмите кнопку \"Explorer\" и скопируйте базу.");
  EXPECT_EQ(Text(dialog.HowToGoOnLabel()),
            "Для продолжения исправления базы данных, нажмите\r\n\"Продолжить\". Чтобы завершить "
            "работу, не изменяя \r\nбазу, воспользуйтесь кнопкой \"Отменить\"");
  EXPECT_EQ(dialog.LabelColour(dialog.AdviceLabel()), RGB(128, 0, 0));
  EXPECT_EQ(dialog.LabelColour(dialog.HowToGoOnLabel()), GetSysColor(COLOR_WINDOWTEXT));
  // Compares handles and not font properties, which works because Font returns the same handle
  // when asked again for the same size and weight.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog.HeadingLabel(), WM_GETFONT, 0, 0)),
            Resolution::OfScreen().Font(12, true));
  RECT client{};
  GetClientRect(window, &client);
  for (HWND label : {dialog.HeadingLabel(), dialog.AdviceLabel(), dialog.HowToGoOnLabel()}) {
    const RECT place = PlaceIn(label, window);
    EXPECT_LE(place.right, client.right);
    // The caption band takes the top kHeight pixels of the client area, so a label must begin
    // below it.
    EXPECT_GE(place.top, CaptionBand::kHeight);
  }
  EXPECT_EQ(Text(dialog.ButtonOf(TfConfirm::kContinue)), "Продолжить");
  EXPECT_EQ(Text(dialog.ButtonOf(TfConfirm::kExplorer)), "Explorer");
  EXPECT_EQ(Text(dialog.ButtonOf(TfConfirm::kCancel)), "Отменить");
  EXPECT_EQ(Text(dialog.ButtonOf(TfConfirm::kSaveCopy)), "Сохранить копию");
  // The panel's buttons at their designed places along the bottom.
  const int panel_top = client.bottom - TfConfirm::Design::kPanelHeight;
  // Places are relative to the panel, as left, top, width and height: "Продолжить" runs from 16 to
  // 16 + 105 = 121 across, and from 8 to 33 below the panel's top edge. The loop shifts each one
  // down by panel_top before comparing.
  const struct {
    TfConfirm::Button button;
    RECT place;
  } designed[] = {{TfConfirm::kContinue, Bounds(16, 8, 105, 25)},
                  {TfConfirm::kExplorer, Bounds(144, 8, 85, 25)},
                  {TfConfirm::kCancel, Bounds(248, 8, 101, 25)}};
  for (const auto& [button, place] : designed) {
    RECT expected = place;
    OffsetRect(&expected, 0, panel_top);
    const RECT actual = PlaceIn(dialog.ButtonOf(button), window);
    EXPECT_TRUE(EqualRect(&actual, &expected)) << button;
  }
  // "Сохранить копию" between the texts and the panel.
  const RECT copy = PlaceIn(dialog.ButtonOf(TfConfirm::kSaveCopy), window);
  EXPECT_GE(copy.top, PlaceIn(dialog.HowToGoOnLabel(), window).bottom);
  EXPECT_LE(copy.bottom, panel_top);
  EXPECT_LE(copy.right, client.right);
  EXPECT_EQ(client.right, TfConfirm::Design::kClientWidth);
  // The designed height leaves the caption band out, so the real client area is taller by exactly
  // kHeight.
  EXPECT_EQ(client.bottom, TfConfirm::Design::kClientHeight + CaptionBand::kHeight);
  // A dialog frame with a close box and nothing else.
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  // The mask is tested as a whole: any one of the three styles makes the expectation fail.
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  // Tab order: Продолжить, Отменить, Explorer, Сохранить копию.
  EXPECT_EQ(GetNextDlgTabItem(window, dialog.ButtonOf(TfConfirm::kContinue), FALSE),
            dialog.ButtonOf(TfConfirm::kCancel));
  EXPECT_EQ(GetNextDlgTabItem(window, dialog.ButtonOf(TfConfirm::kCancel), FALSE),
            dialog.ButtonOf(TfConfirm::kExplorer));
  EXPECT_EQ(GetNextDlgTabItem(window, dialog.ButtonOf(TfConfirm::kExplorer), FALSE),
            dialog.ButtonOf(TfConfirm::kSaveCopy));
}

// One row for each way to answer. std::nullopt stands for a dialog that is still open afterwards,
// which is how the Esc row differs from a cancel.
TEST_F(ConfirmDialogTest, ButtonsAnswerAndTheCloseBoxCancels) {
  const struct {
    const char* name;
    std::function<void(TfConfirm&)> act;
    std::optional<ConfirmAnswer> result;
  } cases[] = {
      {"Продолжить", [](TfConfirm& d) { ClickOn(d, TfConfirm::kContinue); },
       ConfirmAnswer::kContinue},
      {"Отменить", [](TfConfirm& d) { ClickOn(d, TfConfirm::kCancel); }, ConfirmAnswer::kCancel},
      {"close box", [](TfConfirm& d) { SendMessageW(d.hwnd(), WM_CLOSE, 0, 0); },
       ConfirmAnswer::kCancel},
      {"system menu", [](TfConfirm& d) { SendMessageW(d.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); },
       ConfirmAnswer::kCancel},
      {"Enter at once", [](TfConfirm& d) { DialogKey(d.hwnd(), VK_RETURN); },
       ConfirmAnswer::kContinue},
      {"Esc does nothing", [](TfConfirm& d) { DialogKey(d.hwnd(), VK_ESCAPE); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each row, since a dialog remembers its focused button between calls. "Enter
    // at once" counts on the focus being on "Продолжить", where a new dialog puts it.
    confirm_ = std::make_unique<TfConfirm>(state_);
    EXPECT_EQ(AskWhile(c.act), c.result);
    EXPECT_FALSE(IsWindowVisible(confirm_->hwnd()));
  }
}

// The real modal loop: keys posted to the focused control while it runs, as
// the keyboard would, go through the dialog manager.
TEST_F(ConfirmDialogTest, TheModalLoopTakesEnterAndTabFromTheQueue) {
  // Removes the fixture's hook so that Ask runs the real loop. From here nothing answers for the
  // test: the posted keys must end the dialog.
  Modal::SetHook({});
  // The rows share one dialog and their order matters. Esc is ignored and Enter then takes
  // "Продолжить"; Tab moves on to "Отменить" and Enter takes it; the last Enter finds the focus
  // still there.
  const struct {
    std::vector<WPARAM> keys;
    ConfirmAnswer result;
  } cases[] = {{{VK_ESCAPE, VK_RETURN}, ConfirmAnswer::kContinue},
               {{VK_TAB, VK_RETURN}, ConfirmAnswer::kCancel},
               {{VK_RETURN}, ConfirmAnswer::kCancel}};  // the focus stayed on "Отменить"
  // The owner takes no input while the dialog is up.
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                               nullptr, Instance(), nullptr);
  confirm_->SetOwner(owner);
  // Static, because the timer procedure below is a plain function pointer: a lambda converts to
  // one only without captures, yet it can still reach static locals.
  static HWND owner_seen = nullptr;
  static bool owner_enabled = true;
  owner_seen = owner;
  static const std::vector<WPARAM>* keys = nullptr;
  for (const auto& c : cases) {
    keys = &c.keys;
    // Set back to true for each row, so that the EXPECT_FALSE below also proves that the timer ran
    // during this Ask.
    owner_enabled = true;
    // Armed before Ask blocks and fired by the dialog's own message loop, as no window is given.
    // KillTimer makes it run once.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      owner_enabled = IsWindowEnabled(owner_seen) != FALSE;
      // The whole row is posted before any key is handled, so each key is addressed to the control
      // focused when the timer fires. Enter after Tab still answers for "Отменить", because the
      // dialog manager goes by the focus at the time it handles the key.
      for (WPARAM key : *keys) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
      }
    });
    EXPECT_EQ(confirm_->Ask(), c.result);
    // With no hook installed, the hiding is done by the program's own code and not by the fixture.
    EXPECT_FALSE(IsWindowVisible(confirm_->hwnd()));
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
  // The dialog goes before its owner: DestroyWindow also destroys the windows that the given
  // window owns, which would take the dialog's window from under confirm_.
  confirm_.reset();
  DestroyWindow(owner);
}

// Asks the same dialog twice. The first round tabs from "Продолжить" to "Отменить" and ends there;
// the second must open on "Отменить" and cancel with Enter alone.
TEST_F(ConfirmDialogTest, FocusStartsOnContinueAndReturnsToTheButtonThatHadIt) {
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              EXPECT_EQ(GetFocus(), d.ButtonOf(TfConfirm::kContinue));
              DialogKey(d.hwnd(), VK_TAB);
              EXPECT_EQ(GetFocus(), d.ButtonOf(TfConfirm::kCancel));
              DialogKey(d.hwnd(), VK_RETURN);
            }),
            ConfirmAnswer::kCancel);
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              EXPECT_EQ(GetFocus(), d.ButtonOf(TfConfirm::kCancel));
              DialogKey(d.hwnd(), VK_RETURN);
            }),
            ConfirmAnswer::kCancel);
}

TEST_F(ConfirmDialogTest, ExplorerStartsTheExplorerOnTheBaseDirectoryAsOneArgument) {
  // Spaces, Cyrillic letters, an ampersand, quotes and a trailing backslash in one path. The
  // directory need not exist, because the launcher below records the call in place of starting a
  // program.
  state_.BaseDirectory = "C:\\Бухгалтерия 2003\\Базы & \"копии\"\\";
  std::vector<std::pair<std::wstring, std::wstring>> started;
  confirm_->SetLauncher([&started](const std::wstring& application, const std::wstring& line) {
    started.emplace_back(application, line);
  });

  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              ClickOn(d, TfConfirm::kExplorer);
              ClickOn(d, TfConfirm::kExplorer);
              EXPECT_EQ(d.result(), 0);  // still open
              ClickOn(d, TfConfirm::kContinue);
            }),
            ConfirmAnswer::kContinue);

  // GetWindowsDirectoryW gives the path without a trailing backslash unless it is a root, so the
  // separator is added here.
  wchar_t windows[MAX_PATH] = L"";
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
  ASSERT_EQ(started.size(), 2u);
  for (const auto& [application, line] : started) {
    EXPECT_EQ(application, explorer);
    std::wstring base = Utf8ToWide(state_.BaseDirectory);
    base.pop_back();  // no trailing backslash
    EXPECT_EQ(Split(line), (std::vector<std::wstring>{explorer, base}));
  }
}

// A round trip: what QuotedArgument writes, Split must read back unchanged. The hard cases are
// backslashes before a quote, which the parser halves, and the empty string, which vanishes from a
// command line unless it is written as a pair of quotes.
TEST(QuotedArgumentTest, EveryArgumentComesBackWholeFromTheCommandLine) {
  const wchar_t* const arguments[] = {
      L"C:\\BASE\\",
      L"C:\\",
      L"D:\\Бухгалтерия 2003\\",
      L"\\\\server\\share\\1C base\\",
      L"a \"quoted\" name",
      L"ends with a quote\"",
      L"back\\\\slashes\\\\\"then a quote",
      L"tab\tand  two spaces",
      L"",
      L"& | > < ^ %PATH% ;",
  };
  for (const wchar_t* argument : arguments) {
    // The tested argument comes second on purpose: the first one on a command line is the program
    // name, parsed by simpler rules in which a backslash before a quote escapes nothing.
    const std::wstring line = L"explorer.exe " + QuotedArgument(argument);
    EXPECT_EQ(Split(line), (std::vector<std::wstring>{L"explorer.exe", argument})) << line;
  }
  // Pins the exact text for a trailing backslash. It is doubled before the closing quote; a single
  // one would turn that quote into a literal character and leave the argument open.
  EXPECT_EQ(QuotedArgument(L"C:\\BASE\\"), L"\"C:\\BASE\\\\\"");
}

TEST_F(ConfirmDialogTest, ExplorerIsTheWindowsDirectorysOwnWithTheRealBaseWhole) {
  // A real directory with spaces and Cyrillic letters: CreateProcessW is
  // given the explorer of the Windows directory, which exists, by its full
  // path, and the directory as one argument.
  const std::string base = InBase("Бухгалтерия 2003 «Север»") + "\\";
  // create_directory returns true only when it made the directory, so a leftover of the same name
  // fails here.
  ASSERT_TRUE(std::filesystem::create_directory(FsPath(base)));
  const ExplorerLaunch launch = ExplorerLaunchFor(base);
  EXPECT_TRUE(std::filesystem::exists(launch.application));
  // Cutting the last byte of the UTF-8 path is enough to drop the backslash, which is a single
  // byte, and it splits no Cyrillic letter.
  EXPECT_EQ(
      Split(launch.command_line),
      (std::vector<std::wstring>{launch.application, Utf8ToWide(base.substr(0, base.size() - 1))}));
}

TEST_F(ConfirmDialogTest, SaveCopyCopiesTheBaseBesideItLogsItAndContinues) {
  MakeBase();
  state_.BaseDirectory = BasePath() + "\\";
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              // Three Tabs follow the tab order from "Продолжить" through "Отменить" and
              // "Explorer" to "Сохранить копию".
              for (int i = 0; i < 3; ++i) DialogKey(d.hwnd(), VK_TAB);
              EXPECT_EQ(GetFocus(), d.ButtonOf(TfConfirm::kSaveCopy));
              DialogKey(d.hwnd(), VK_RETURN);
            }),
            ConfirmAnswer::kContinue);

  ASSERT_EQ(state_.Log().size(), 1u);
  const std::string copy = CopyLogged(state_.Log());
  EXPECT_EQ(state_.Log()[0], kBackupSavedLine + copy);
  // BaseDirectory ends in a backslash but the copy's name continues BasePath() directly, so the
  // copy lies beside the base and not inside it.
  EXPECT_TRUE(copy.starts_with(BasePath() + ".копия-")) << copy;
  EXPECT_EQ(FilesUnder(copy), FilesUnder(BasePath()));
  // A.DBF, b.dbf, b.CDX, C.Dbf, D.DBF and notes.txt. The count keeps two equally empty listings
  // from passing the comparison above.
  EXPECT_EQ(FilesUnder(copy).size(), 6u);
  // The copy is outside the base's directory, so the test removes it itself.
  std::filesystem::remove_all(FsPath(copy));
  // Asked inside a run, the run's tray animation is left as it is.
  EXPECT_TRUE(tray_.empty());
}

TEST_F(ConfirmDialogTest, SaveCopyAnimatesTheTrayWhenItWasStill) {
  MakeBase();
  state_.BaseDirectory = BasePath() + "\\";
  bool animated = false;
  // The dialog learns through this query whether the tray is animated already. The test before
  // sets no query, and there the tray is left alone.
  confirm_->SetTrayQuery([&animated] { return animated; });
  EXPECT_EQ(AskWhile([](TfConfirm& d) { ClickOn(d, TfConfirm::kSaveCopy); }),
            ConfirmAnswer::kContinue);
  // On for the copy, off again after it.
  EXPECT_EQ(tray_, (std::vector<bool>{true, false}));
  // Already animated: left alone.
  animated = true;
  tray_.clear();
  std::filesystem::remove_all(FsPath(CopyLogged(state_.Log())));
  EXPECT_EQ(AskWhile([](TfConfirm& d) { ClickOn(d, TfConfirm::kSaveCopy); }),
            ConfirmAnswer::kContinue);
  EXPECT_TRUE(tray_.empty());
  ASSERT_EQ(state_.Log().size(), 2u);
  std::filesystem::remove_all(FsPath(state_.Log()[1].substr(std::string(kBackupSavedLine).size())));
}

TEST_F(ConfirmDialogTest, AFailedCopyShowsTheErrorBoxAndTheDialogStaysOpen) {
  MakeBase();
  state_.BaseDirectory = BasePath() + "\\";
  // Set only after MakeBase has written the tables, so that the fault meets the copying. TearDown
  // does not clear it, hence the Clear below.
  io_faults::FailNth(1, io_faults::kAccessDenied);
  EXPECT_EQ(AskWhile([](TfConfirm& d) {
              ClickOn(d, TfConfirm::kSaveCopy);
              EXPECT_EQ(d.result(), 0);
              ClickOn(d, TfConfirm::kCancel);
            }),
            ConfirmAnswer::kCancel);
  io_faults::Clear();

  // The confirmation itself is recorded in the same list; false selects only the message boxes.
  const std::vector<Seen> boxes = SeenOfKind(false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].box.icon, common::BoxIcon::kError);
  EXPECT_FALSE(boxes[0].box.text.empty());
  EXPECT_TRUE(state_.Log().empty());
  // Looks through the parent directory, where a copy would lie, for a name that begins as this
  // base's copies do. The names are compared as UTF-8, which keeps the Cyrillic part intact
  // whatever the code page.
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(BasePath()).parent_path())) {
    EXPECT_FALSE(entry.path().filename().u8string().starts_with(
        FsPath(BasePath()).filename().u8string() + u8".копия-"));
  }
}

// The whole path on the plain fixture: the repair button starts the workflow, the state's confirm
// handler calls Ask, and the Modal hook passes the dialog to answer_confirm_, which presses
// "Сохранить копию".
TEST_F(DialogsTest, SaveCopyInTheRepairRunCopiesTheBaseThenRepairs) {
  MakeBase();
  // Before CheckBase, because the port shows the file list at the end of the check run only if it
  // already has the window.
  MakeWindows();
  CheckBase();
  const auto base_before = FilesUnder(BasePath());
  answer_confirm_ = [](TfConfirm& dialog) { return Press(dialog, TfConfirm::kSaveCopy); };

  SendMessageW(file_list_->Button(common::FileListButton::kRepair), BM_CLICK, 0, 0);

  const std::string copy = CopyLogged(state_.Log());
  // Stops the test before remove_all could be given an empty path.
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(FilesUnder(copy), base_before);  // the base as it was before the repair
  std::filesystem::remove_all(FsPath(copy));
  const std::string b = InBase("b.dbf");
  const std::vector<std::string>& lines = state_.Log();
  // Needed before the iterator arithmetic: end() - 6 is invalid on a shorter log.
  ASSERT_GE(lines.size(), 6u);
  // Only the last six lines are compared. The backup line stands before the first repair line, and
  // the 2 missing records are those that MakeBase leaves out of b.dbf.
  EXPECT_EQ(
      std::vector<std::string>(lines.end() - 6, lines.end()),
      (std::vector<std::string>{kBackupSavedLine + copy, b + ": 2 несуществующих записей",
                                b + ": Корректирую заголовок", b + ": Удаляю индексный файл (.CDX)",
                                InBase("C.Dbf") + ": Здоров", "Обработка завершена."}));
  EXPECT_FALSE(testing::FileExists(InBase("b.CDX")));
}

}  // namespace
}  // namespace talvik::ui::win32
