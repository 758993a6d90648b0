// The quick search of registered bases in Win32, over the registry's own
// HKCU\Software\1C\1Cv7 (made for each test and deleted after it): which
// bases it offers and in which order, when it does not appear at all, a
// value that holds no text, its look, its keys and focus, and the directory
// it yields.

#include "ui/win32/quick_search_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/registry/scratch_bases_key.h"
#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/dialogs_fixture.h"
#include "text/wide_text.h"
#include "ui/win32/controls.h"
#include "ui/win32/modal.h"

namespace talvik::ui::win32 {
namespace {

using testing::FsPath;
using testing::ScratchBasesKey;
using testing::TempDir;

// Sections are named relative to the key of registered bases, while the two full paths below are
// what an entry reports as its key: the section's parent, without "Titles". A base from
// "7.7\Titles" thus reports kKey77.
constexpr char kTitles[] = "Titles";
constexpr char kTitles75[] = "7.5\\Titles";
constexpr char kTitles77[] = "7.7\\Titles";
constexpr char kKey[] = "Software\\1C\\1Cv7";
constexpr char kKey77[] = "Software\\1C\\1Cv7\\7.7";

// One entry of the dialog as the user sees it and as it is taken.
struct Offered {
  std::string title;
  std::string path;
  std::string key;
  // Lets EXPECT_EQ compare whole vectors of entries, field by field and in order.
  bool operator==(const Offered&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print an entry in a failed
// comparison, where it would otherwise dump raw bytes.
void PrintTo(const Offered& o, std::ostream* os) {
  *os << "{\"" << o.title << "\", " << o.path << ", " << o.key << "}";
}

std::string ListText(HWND list, int row) {
  // The length comes without the terminating null, but LB_GETTEXT writes one, so the buffer is one
  // longer and is cut back afterwards: "Склад" takes 5 + 1 characters, then 5. The row must exist,
  // as an error would come back as a negative length.
  const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return WideToUtf8(text);
}

// Every test owns the key of registered bases while it runs. Values are
// set in the order of their names: Windows enumerates them in the order
// they were set, Wine in the order of their names.
class QuickSearchTest : public DialogsTest {
 protected:
  // Puts a hook in place of the modal loop: it shows the dialog, records what the user would see,
  // lets the test act on it and returns the answer, so a test does not wait for input.
  void SetUp() override {
    DialogsTest::SetUp();
    // Skips before anything is written to the registry. GTEST_SKIP returns from this function
    // alone, so a derived SetUp has to ask IsSkipped itself.
    if (!key_.claimed()) GTEST_SKIP() << "this user has 1C bases registered: not touching them";
    Modal::SetHook([this](HWND dialog) {
      ++shown_;
      // A dialog other than the one under test is reported and answered with cancel, so the test
      // goes on to its end.
      if (dialog_ == nullptr || dialog != dialog_->hwnd()) {
        ADD_FAILURE() << "an unexpected dialog";
        return TfOpenDB::kCancelled;
      }
      // Shown before the recording, since the focus is part of what is recorded; and recorded
      // before the act, which may move the selection and change the label.
      ShowActive(dialog);
      Record();
      if (act_) act_(*dialog_);
      // A result of 0 means that the act, if there was one, gave no answer; it is passed on as -1.
      const int result = dialog_->result() == 0 ? -1 : dialog_->result();
      ShowWindow(dialog, SW_HIDE);
      return result;
    });
  }

  std::string Directory(const std::string& name) {
    const std::string path = dirs_ / name;
    // Missing parents are made too, and a directory that already exists is no error. The path
    // returned also serves as the name of the registry value.
    std::filesystem::create_directories(FsPath(path));
    return path;
  }

  // The dialog, made now (it reads the registry as it is made).
  TfOpenDB& Make() {
    // Registry values have to be set before this call to be offered. The new dialog is built
    // before the old one, if any, is destroyed.
    dialog_ = std::make_unique<TfOpenDB>();
    return *dialog_;
  }

  // The quick search with `act` answering the dialog.
  std::optional<std::string> Search(std::function<void(TfOpenDB&)> act = {}) {
    // Needs a dialog from Make. The act is kept in the fixture because the hook, called from
    // inside QuickSearch, picks it up there; an empty one leaves the dialog unanswered.
    act_ = std::move(act);
    return dialog_->QuickSearch();
  }

  void Record() {
    // Cleared first, so a second showing does not add to the entries of the first.
    entries_.clear();
    HWND list = dialog_->BaseList();
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      // The row in the list box is also the index of the base's parameters; pairing them here
      // shows a title that stands beside the wrong path.
      const TDBParameters& base = dialog_->Parameters(row);
      entries_.push_back({ListText(list, row), base.Path, base.RegistryKey});
    }
    selected_row_ = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    label_ = Text(dialog_->BasePathLabel());
    focus_ = GetFocus();
  }

  ScratchBasesKey key_;
  TempDir dirs_;
  // Declared after the key and the directories, so it is destroyed before them.
  std::unique_ptr<TfOpenDB> dialog_;
  std::function<void(TfOpenDB&)> act_;
  int shown_ = 0;
  std::vector<Offered> entries_;
  // Neither a row nor LB_ERR (-1), so "never recorded" can be told from "nothing selected".
  int selected_row_ = -2;
  std::string label_;
  HWND focus_ = nullptr;
};

TEST_F(QuickSearchTest, NoSectionNoDialog) {
  const std::string base = Directory("Base");
  // The directory exists, but its value is under a key that is none of the sections, so it must
  // not count as a base.
  key_.SetText("Old", base, "not a section");
  TfOpenDB& dialog = Make();
  EXPECT_EQ(dialog.BaseCount(), 0);
  EXPECT_EQ(dialog.ShowModal(), TfOpenDB::kCancelled);
  EXPECT_EQ(Search(), std::nullopt);
  // The hook was not called, so the search ended without reaching the modal loop.
  EXPECT_EQ(shown_, 0);
  EXPECT_FALSE(IsWindowVisible(dialog.hwnd()));
  EXPECT_TRUE(seen_.empty());
}

TEST_F(QuickSearchTest, OffersTheExistingBasesInRegistryOrder) {
  const std::string account = Directory("A Бухгалтерия");
  const std::string salary = Directory("B Salary");
  const std::string trade = Directory("C Trade");
  key_.SetText(kTitles, account, "Бухгалтерия");
  key_.SetText(kTitles, salary, "Зарплата");
  key_.SetText(kTitles, trade, "Торговля");
  // Removed after it was registered: the value stays in the registry, but the base must be left
  // out of the list and the order of the others kept.
  std::filesystem::remove_all(FsPath(salary));
  Make();
  EXPECT_EQ(Search(), std::nullopt);  // the default answer: Esc
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(entries_,
            (std::vector<Offered>{{"Бухгалтерия", account, kKey}, {"Торговля", trade, kKey}}));
  EXPECT_EQ(selected_row_, 0);
  EXPECT_EQ(label_, "Найдены базы данных:");  // the first selection is not the user's
  // The cancel button has the focus at first, so pressing Enter straight away chooses nothing.
  EXPECT_EQ(focus_, dialog_->CancelButton());
  EXPECT_TRUE(seen_.empty());
}

// A directory registered again, in another section or written in other
// letters, is offered once; "7.7\Titles" comes after the others.
TEST_F(QuickSearchTest, SameDirectoryInTwoSectionsIsOfferedOnceAndFilesAreSkipped) {
  // The leading letters put the value names in the order in which they are set, which makes the
  // expected order the same on both systems.
  const std::string stock = Directory("A Stock");
  const std::string trade = Directory("B Trade");
  const std::string nameless = Directory("C Nameless");
  const std::string shop = Directory("E Shop");
  const std::string file = dirs_ / "D base.txt";
  // The stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(FsPath(file)) << "not a base";
  // The same directory in another spelling: a path ending in "B Trade" now ends in "B TRADE\".
  // Letters outside a to z stay as they are.
  std::string trade_otherwise = trade + "\\";
  for (char& c : trade_otherwise) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  key_.SetText(kTitles, stock, "Склад");
  key_.SetText(kTitles, trade, "Торговля");
  // An empty title does not disqualify a base; it is offered with an empty caption.
  key_.SetText(kTitles, nameless, "");
  key_.SetText(kTitles, file, "a file");
  key_.SetText(kTitles75, trade, "Торговля 7.5");
  key_.SetText(kTitles77, shop, "Магазин 7.7");
  key_.SetText(kTitles77, trade_otherwise, "Торговля 7.7");
  Make();
  Search();
  // The first registration wins: the trade base keeps the title, path spelling and key it had in
  // "Titles", and its entries from the 7.5 and 7.7 sections are dropped.
  EXPECT_EQ(entries_, (std::vector<Offered>{{"Склад", stock, kKey},
                                            {"Торговля", trade, kKey},
                                            {"", nameless, kKey},
                                            {"Магазин 7.7", shop, kKey77}}));
}

TEST_F(QuickSearchTest, AValueThatHoldsNoTextStopsTheListAndShowsTheErrorOnce) {
  const std::string first = Directory("A First");
  const std::string second = Directory("B Second");
  const std::string third = Directory("C Third");
  key_.SetText(kTitles, first, "Первая");
  key_.SetText(kTitles, second, "Вторая");
  // A number of four bytes where a title is expected.
  key_.SetData(kTitles, third, REG_DWORD, {1, 0, 0, 0});
  key_.SetText(kTitles75, first, "Первая 7.5");
  Make();
  // The box has appeared before any search is made, because the registry is read while the dialog
  // is constructed.
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].box.icon, common::BoxIcon::kError);
  EXPECT_EQ(seen_[0].box.text, "Invalid data type for '" + third + "'");
  Search();
  // Bases read before the bad value remain on offer, and the first of them is selected as usual.
  EXPECT_EQ(entries_, (std::vector<Offered>{{"Первая", first, kKey}, {"Вторая", second, kKey}}));
  EXPECT_EQ(selected_row_, 0);
}

class QuickSearchAnswerTest : public QuickSearchTest {
 protected:
  void SetUp() override {
    QuickSearchTest::SetUp();
    // Without this the setup would go on after a skip in the base class and write to a key the
    // test does not own.
    if (IsSkipped()) return;
    first_ = Directory("A First");
    second_ = Directory("B Second");
    key_.SetText(kTitles, first_, "Первая");
    key_.SetText(kTitles, second_, "Вторая");
    Make();
  }

  std::string first_;
  std::string second_;
};

// The focus starts on Отмена, so Enter at once cancels, while one Tab before it makes the same key
// choose. The cases that choose without moving the selection yield the first base, selected from
// the start.
TEST_F(QuickSearchAnswerTest, EachAnswerYieldsItsDirectory) {
  const struct {
    const char* name;
    std::function<void(TfOpenDB&)> act;
    int result;
    bool second;  // else the first
  } cases[] = {
      {"Enter at once", [](TfOpenDB& d) { DialogKey(d.hwnd(), VK_RETURN); }, TfOpenDB::kCancelled,
       false},
      {"Esc", [](TfOpenDB& d) { DialogKey(d.hwnd(), VK_ESCAPE); }, TfOpenDB::kCancelled, false},
      {"close box", [](TfOpenDB& d) { SendMessageW(d.hwnd(), WM_CLOSE, 0, 0); },
       TfOpenDB::kCancelled, false},
      {"Отмена", [](TfOpenDB& d) { SendMessageW(d.CancelButton(), BM_CLICK, 0, 0); },
       TfOpenDB::kCancelled, false},
      {"Tab to Выбрать, Enter",
       [](TfOpenDB& d) {
         DialogKey(d.hwnd(), VK_TAB);
         // Checked between the keys, so a change in the tab order shows here and not just as a
         // wrong answer.
         EXPECT_EQ(GetFocus(), d.ChooseButton());
         DialogKey(d.hwnd(), VK_RETURN);
       },
       TfOpenDB::kChosen, false},
      {"down in the list, Enter",
       [](TfOpenDB& d) {
         SetFocus(d.BaseList());
         DialogKey(d.hwnd(), VK_DOWN);
         // Once the user moves the selection, the label changes from its opening text to the path
         // of the selected base.
         EXPECT_EQ(Text(d.BasePathLabel()), d.Parameters(1).Path);
         DialogKey(d.hwnd(), VK_RETURN);  // the default button answers in the list
       },
       TfOpenDB::kChosen, true},
      {"double click on the second",
       [](TfOpenDB& d) {
         RECT item{};
         SendMessageW(d.BaseList(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
         // The middle of the second row (index 1), so the clicks land on it whatever the row
         // height is.
         const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
         // Sent as Windows would: the first press selects the row, and the second arrives as a
         // double click, which chooses it.
         SendMessageW(d.BaseList(), WM_LBUTTONDOWN, MK_LBUTTON, at);
         SendMessageW(d.BaseList(), WM_LBUTTONUP, 0, at);
         SendMessageW(d.BaseList(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
         SendMessageW(d.BaseList(), WM_LBUTTONUP, 0, at);
       },
       TfOpenDB::kChosen, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so no result, selection or focus is carried over from the one
    // before.
    Make();
    const std::optional<std::string> chosen = Search(c.act);
    EXPECT_EQ(dialog_->result(), c.result);
    if (c.result == TfOpenDB::kChosen) {
      EXPECT_EQ(chosen, c.second ? second_ : first_);
    } else {
      EXPECT_EQ(chosen, std::nullopt);
    }
    EXPECT_FALSE(IsWindowVisible(dialog_->hwnd()));
  }
  EXPECT_TRUE(seen_.empty());
}

// The real modal loop: keys pressed while it runs (from a timer of its
// queue) go through the dialog manager to the focused control.
TEST_F(QuickSearchAnswerTest, TheModalLoopAnswersTheKeys) {
  // Takes away the hook set by the fixture, so QuickSearch runs the loop itself.
  Modal::SetHook({});
  const struct {
    std::vector<WPARAM> keys;
    std::optional<std::string> chosen;
  } cases[] = {{{VK_RETURN}, std::nullopt},
               {{VK_ESCAPE}, std::nullopt},
               {{VK_TAB, VK_RETURN}, first_},
               {{VK_TAB, VK_TAB, VK_DOWN, VK_RETURN}, second_}};
  // Static because the timer's callback must convert to a plain function pointer and so cannot
  // capture anything; it reads the keys of the current case through this pointer.
  static const std::vector<WPARAM>* keys = nullptr;
  for (const auto& c : cases) {
    Make();
    keys = &c.keys;
    // A timer without a window is delivered through the thread's queue, so it fires once the modal
    // loop dispatches messages, when the dialog is already up.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      // Stopped at once, so the keys are played a single time per case.
      KillTimer(nullptr, id);
      // One at a time: each key goes where the one before left the focus.
      for (WPARAM key : *keys) {
        // The target is read anew for each key. In the last case two Tabs lead from Отмена over
        // Выбрать to the list, Down selects the second base there and Enter chooses it.
        MSG message{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        HWND dialog = GetAncestor(message.hwnd, GA_ROOT);
        // IsDialogMessageW handles and dispatches the message itself when it returns true;
        // dispatching it again would press the key twice.
        if (!IsDialogMessageW(dialog, &message)) DispatchMessageW(&message);
      }
    });
    EXPECT_EQ(dialog_->QuickSearch(), c.chosen);
    EXPECT_FALSE(IsWindowVisible(dialog_->hwnd()));
  }
}

TEST_F(QuickSearchAnswerTest, HasItsCaptionSizeControlsAndTabOrder) {
  SCOPED_TRACE(DesignFontNote());
  TfOpenDB& dialog = *dialog_;
  HWND window = dialog.hwnd();
  EXPECT_EQ(Text(window), "Быстрый поиск баз данных");
  RECT outer{};
  GetWindowRect(window, &outer);
  // The size of the whole window, frame and caption included, unlike the client sizes used further
  // down.
  EXPECT_EQ(outer.right - outer.left, 350);
  EXPECT_EQ(outer.bottom - outer.top, 285);
  MINMAXINFO limits{};
  // The structure starts zeroed and the window is asked directly, so the smallest size comes from
  // its own answer and no resizing is needed.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 233);
  EXPECT_EQ(limits.ptMinTrackSize.y, 148);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME);  // sizeable
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog.BasePathLabel(), WM_GETFONT, 0, 0)),
            Resolution::OfScreen().Font(8, true));
  RECT label{};
  GetWindowRect(dialog.BasePathLabel(), &label);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&label), 2);
  EXPECT_EQ(label.left, 8);
  EXPECT_EQ(label.top, 8);
  EXPECT_EQ(SendMessageW(dialog.BaseList(), LB_GETITEMHEIGHT, 0, 0), TfOpenDB::Design::kItemHeight);
  // Neither multiple selection style is set, so at most one base can be selected.
  EXPECT_FALSE(GetWindowLongW(dialog.BaseList(), GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  EXPECT_EQ(Text(dialog.ChooseButton()), "Выбрать");
  EXPECT_EQ(Text(dialog.CancelButton()), "Отмена");
  RECT client{};
  GetClientRect(window, &client);
  RECT cancel{};
  GetWindowRect(dialog.CancelButton(), &cancel);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&cancel), 2);
  EXPECT_EQ(cancel.right - cancel.left, 97);
  EXPECT_EQ(cancel.bottom - cancel.top, 25);
  // The button's right edge lies 212 - 200 = 12 pixels from the client edge; the same distance is
  // expected again after the resize.
  EXPECT_EQ(client.right - cancel.right, 212 - 200);
  // Tab order: Отмена, Выбрать, the list.
  EXPECT_EQ(GetNextDlgTabItem(window, dialog.CancelButton(), FALSE), dialog.ChooseButton());
  EXPECT_EQ(GetNextDlgTabItem(window, dialog.ChooseButton(), FALSE), dialog.BaseList());
  // Sized, the buttons keep to the right edge and the list fills the middle.
  SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(window, &client);
  GetWindowRect(dialog.CancelButton(), &cancel);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&cancel), 2);
  EXPECT_EQ(client.right - cancel.right, 212 - 200);
  RECT list{};
  GetWindowRect(dialog.BaseList(), &list);
  // The list spans the full client width, with no margin at either side.
  EXPECT_EQ(list.right - list.left, client.right);
}

}  // namespace
}  // namespace talvik::ui::win32
