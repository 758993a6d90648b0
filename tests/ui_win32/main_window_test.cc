// The main window: its caption, size, controls and tab order, and its
// directory chooser (levels and subdirectories, Enter and the double click,
// a directory that is gone, the drive selector).

#include "ui/common/main_window.h"

#include <algorithm>
#include <filesystem>

#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/win32_ui_fixture.h"
// After windows.h, which the fixture brings.
#include <commctrl.h>

#include "text/wide_text.h"
#include "ui/common/layout.h"
#include "ui/common/placement.h"
#include "ui/win32/controls.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/main_window.h"

namespace talvik::ui::win32 {
namespace {

// The control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control) {
  RECT rect{};
  // GetWindowRect answers in screen coordinates. Mapping from the null window (the screen) to the
  // parent turns them into the parent's client coordinates; the RECT is passed as its two corner
  // points, hence the count of 2.
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// "C:\" of an entry "c: [label]".
std::wstring Utf8ToWideRoot(const std::string& text) {
  // Takes just the first character, so "c: [label]" becomes "c:\" in the case the entry has. A
  // drive letter is ASCII, so widening the char is enough, and GetDriveTypeW wants the root with
  // its trailing backslash.
  return std::wstring(1, static_cast<wchar_t>(text[0])) + L":\\";
}

// Whether the control's text, in its font, fits its width.
bool TextFits(HWND control, int margin) {
  HDC dc = GetDC(control);
  // A DC from GetDC starts with the system's default font, so the control's own font has to be
  // selected, or the width measured would be that of other letters.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring text = Utf8ToWide(Text(control));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // The earlier font goes back before the DC is released, so the control's font is not left
  // selected in it.
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT client{};
  GetClientRect(control, &client);
  // A client rectangle starts at 0, so its right edge is its width. `margin` is the width the text
  // must leave free.
  return extent.cx + margin <= client.right;
}

// Also true for a window inside the control: the drive selector wraps a combo box of its own, so
// the focus or a tab stop may be on that inner window rather than on the control asked for.
bool Is(HWND found, HWND control) { return found == control || IsChild(control, found); }

TEST_F(Win32UiTest, MainWindowHasItsCaptionSizeControlsAndTabOrder) {
  SCOPED_TRACE(DesignFontNote());
  Win32Program& program = StartProgram();
  TCure& cure = program.main_window();
  HWND window = cure.hwnd();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(Text(window), common::MainWindow::Caption());
  const RECT client = ClientRectOf(window);
  EXPECT_EQ(client.right, 330);
  EXPECT_EQ(client.bottom, 323 + common::CaptionBandDesign::kHeight);  // the design's, below a band
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  // Neither a maximize box nor a sizing border: the user can minimize and close the window but not
  // change its size.
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_EQ(Text(cure.CheckButton()), "Проверить базу данных");
  EXPECT_EQ(Text(cure.FinishButton()), "Закончить работу");
  EXPECT_EQ(Text(cure.PromptLabel()), "Выберите каталог содержащий базу данных:");
  // Compares font handles, not font properties, so Font must give the same handle whenever it is
  // asked for the same size and weight.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(cure.PromptLabel(), WM_GETFONT, 0, 0)),
            Resolution::OfScreen().Font(8, true));
  EXPECT_EQ(Text(cure.FooterLabel()), common::MainWindowDesign::kFooter);
  for (HWND button : {cure.CheckButton(), cure.FinishButton()}) {
    EXPECT_NE(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), 0);  // its picture
  }
  for (HWND control : {cure.PromptLabel(), cure.DriveSelector().hwnd(), cure.DirectoryList().hwnd(),
                       cure.DbfFileList().hwnd(), cure.DeepCheckBox(), cure.CheckButton(),
                       cure.FinishButton(), cure.FooterLabel()}) {
    const RECT place = PlaceOf(control);
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.right, client.right);
    EXPECT_LE(place.bottom, client.bottom);
  }
  // Nothing cut off: the prompt, and the captions beside their pictures.
  EXPECT_TRUE(TextFits(cure.PromptLabel(), 0));
  // The caption has to fit with 16 + 12 = 28 pixels of the button's width left over.
  EXPECT_TRUE(TextFits(cure.CheckButton(), 16 + 12));
  EXPECT_TRUE(TextFits(cure.FinishButton(), 16 + 12));
  // The directory list has the keyboard first; Tab goes on to the drive
  // selector, the file list and the two buttons, then round again.
  EXPECT_TRUE(Is(GetFocus(), cure.DirectoryList().hwnd()));
  // The first entry is repeated at the end, so the last step of the loop checks that Tab wraps
  // round.
  const HWND order[] = {cure.DirectoryList().hwnd(), cure.DriveSelector().hwnd(),
                        cure.DbfFileList().hwnd(),   cure.DeepCheckBox(),
                        cure.CheckButton(),          cure.FinishButton(),
                        cure.DirectoryList().hwnd()};
  HWND at = cure.DirectoryList().hwnd();
  // Starts at 1 because order[0] is where the walk begins; each step asks for the tab stop after
  // the one just found.
  for (size_t i = 1; i < std::size(order); ++i) {
    at = GetNextDlgTabItem(window, at, FALSE);
    EXPECT_TRUE(Is(at, order[i])) << i;
    // If the tab stop was a window inside a composite control, the walk goes on from the control
    // itself, so the next step is taken between the main window's own controls.
    if (at != order[i] && IsChild(order[i], at)) at = order[i];
  }
  // The deep check option, off at first; ticked, every check reads the
  // records too.
  EXPECT_EQ(Text(cure.DeepCheckBox()), "Подробная проверка");
  EXPECT_FALSE(program.workflow().DeepCheck());
  // BM_CLICK acts as a whole press and release, so the option's handler runs before SendMessageW
  // returns. The second click shows that the option can be taken back.
  SendMessageW(cure.DeepCheckBox(), BM_CLICK, 0, 0);
  EXPECT_TRUE(program.workflow().DeepCheck());
  SendMessageW(cure.DeepCheckBox(), BM_CLICK, 0, 0);
  EXPECT_FALSE(program.workflow().DeepCheck());
}

// A first start with nothing stored: the main window, the file list, the
// header window and the log each lie whole on the work area, frames
// included, and none covers another.
TEST_F(Win32UiTest, AFirstStartShowsTheFourWindowsSideBySide) {
  // The tables have to exist before the check, which fills the file list that the next steps
  // select from.
  MakeBase();
  Win32Program& program = StartProgram();
  CheckBase();
  LVITEMW item{};
  // State and mask are the same bits, so just selection and focus change. The WPARAM 0 of the
  // message below is the row: the first table becomes the selected one, whose header the button
  // then shows.
  item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(program.file_list_window().TableList(), LVM_SETITEMSTATE, 0,
               reinterpret_cast<LPARAM>(&item));
  const HWND header_button = program.file_list_window().Button(common::FileListButton::kHeader);
  // A button counts a click only if the release lands on it too, so both messages carry the same
  // point, a few pixels inside its corner.
  SendMessageW(header_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(header_button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  // The log window starts hidden; the loop below requires it to be visible as well.
  program.log_window().LogLine("B.DBF: Здоров");
  const HWND windows[] = {program.main_window().hwnd(), program.file_list_window().hwnd(),
                          program.header_window().hwnd(), program.log_window().hwnd()};
  // The work area is the screen without the taskbar and other docked bars, so a window under the
  // taskbar fails too.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  std::vector<RECT> outer;
  for (const HWND window : windows) {
    ASSERT_TRUE(IsWindowVisible(window)) << outer.size();
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_GE(rect.left, work.left);
    EXPECT_GE(rect.top, work.top);
    EXPECT_LE(rect.right, work.right);
    EXPECT_LE(rect.bottom, work.bottom);
    // Each window is compared with those before it, so the four windows give 0 + 1 + 2 + 3 = 6
    // pairs, each looked at once.
    for (const RECT& other : outer) {
      RECT common{};
      // Right and bottom edges are exclusive, so windows that merely touch do not intersect: one
      // ending at x = 400 and another starting there pass.
      EXPECT_FALSE(IntersectRect(&common, &rect, &other))
          << rect.left << "," << rect.top << " over " << other.left << "," << other.top;
    }
    outer.push_back(rect);
  }
  // The windows were collected in the order of the array, so entry 0 is the main window; it starts
  // one gap in from the corner of the work area, wherever that corner is.
  EXPECT_EQ(outer[0].left, work.left + common::kFirstPlaceGap);
  EXPECT_EQ(outer[0].top, work.top + common::kFirstPlaceGap);
}

// Follows the list through a move down by Enter and back up by a double click. After each move the
// list's directory, the process's current directory and the file list have to agree.
TEST_F(Win32UiTest, DirectoryListShowsLevelsAndSubdirectoriesAndEnterChangesDirectory) {
  MakeBase();
  std::filesystem::create_directory(testing::FsPath(InBase("Sub dir")));
  std::filesystem::create_directory(testing::FsPath(InBase("another")));
  Win32Program& program = StartProgram();
  TCure& cure = program.main_window();
  DirectoryListBox& list = cure.DirectoryList();
  const std::string base = BasePath();
  list.SetDirectory(base);

  // "C:\", "C:\users", ..., the base, then its subdirectories.
  std::vector<std::string> expected = {base.substr(0, 3)};
  for (size_t slash = base.find('\\', 3); slash != std::string::npos;
       slash = base.find('\\', slash + 1)) {
    expected.push_back(base.substr(0, slash));
  }
  expected.push_back(base);
  const int levels = static_cast<int>(expected.size());
  // "another" comes before "Sub dir" although it was created later and 'S' sorts before 'a' by
  // character code: the expected order ignores case.
  expected.push_back(base + "\\another");
  expected.push_back(base + "\\Sub dir");
  EXPECT_EQ(list.Entries(), expected);
  EXPECT_EQ(list.CurrentRow(), levels - 1);
  EXPECT_EQ(CurrentDirectory(), base);
  // The extension matches in whatever case it is written, and the names keep their own spelling.
  EXPECT_EQ(cure.DbfFileList().Names(),
            (std::vector<std::string>{"A.DBF", "b.dbf", "C.Dbf", "D.DBF"}));
  // Setting bit 0x20 makes an ASCII letter lower case: 'C' (0x43) becomes 'c' (0x63), and a letter
  // already in lower case stays as it is.
  EXPECT_EQ(cure.DriveSelector().Drive(), std::string(1, static_cast<char>(base[0] | 0x20)));

  // A selection only selects; Enter moves there.
  list.SetCurrentRow(levels + 1);
  EXPECT_EQ(list.Directory(), base);
  SetFocus(list.hwnd());
  // The key goes through the dialog manager, which could take Enter for a default button; the test
  // shows that it reaches the list instead.
  MSG enter{list.hwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(cure.hwnd(), &enter));
  EXPECT_EQ(list.Directory(), base + "\\Sub dir");
  EXPECT_EQ(CurrentDirectory(), base + "\\Sub dir");
  EXPECT_TRUE(cure.DbfFileList().Names().empty());

  // A double click on a path level takes the user back up.
  RECT item{};
  // The list now shows the path down to "Sub dir", but the base is one of its levels and still
  // sits on row levels - 1.
  ListView_GetItemRect(list.hwnd(), levels - 1, &item, LVIR_LABEL);
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  // The sequence Windows sends for a double click: the second press comes as WM_LBUTTONDBLCLK in
  // place of another WM_LBUTTONDOWN.
  SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);
  SendMessageW(list.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(list.Directory(), base);
  EXPECT_EQ(CurrentDirectory(), base);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32UiTest, MovingToADirectoryThatIsGoneShowsTheErrorAndStaysPut) {
  Win32Program& program = StartProgram();
  DirectoryListBox& list = program.main_window().DirectoryList();
  const std::string base = BasePath();
  std::filesystem::create_directory(testing::FsPath(InBase("gone")));
  list.SetDirectory(base);  // lists "gone"
  // Removed after it was listed, so the list still offers a directory that no longer exists.
  std::filesystem::remove(testing::FsPath(InBase("gone")));
  // Subdirectories follow the path levels, so "gone" is the last row.
  list.SetCurrentRow(static_cast<int>(list.Entries().size()) - 1);
  SetFocus(list.hwnd());
  MSG enter{list.hwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  IsDialogMessageW(program.main_window().hwnd(), &enter);

  // ASSERT, since the lines below read the first box.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, common::BoxIcon::kError);
  EXPECT_EQ(boxes_[0].caption, "Talvik_ui_win32_tests");
  // The final period is added on the way to the box: SetDirectory itself throws "File not found"
  // without one.
  EXPECT_EQ(boxes_[0].text, base + "\\gone: File not found.");
  EXPECT_EQ(list.Directory(), base);
  EXPECT_EQ(CurrentDirectory(), base);
}

TEST_F(Win32UiTest, ALongDirectoryNameCanBeScrolledTo) {
  std::filesystem::create_directory(testing::FsPath(InBase("Бухгалтерия предприятия за 2003 год")));
  Win32Program& program = StartProgram();
  DirectoryListBox& list = program.main_window().DirectoryList();
  list.SetDirectory(InBase("Бухгалтерия предприятия за 2003 год"));
  RECT client{};
  GetClientRect(list.hwnd(), &client);
  // A column wider than the client area is what gives the list something to scroll to.
  EXPECT_GT(ListView_GetColumnWidth(list.hwnd(), 0), client.right);
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(list.hwnd(), SB_HORZ, &bar));
  // The range ends at nMax inclusive, so from 0 it holds nMax + 1 positions. With nMax 299 and a
  // page of 200, 300 > 200 leaves a part to scroll; a page as large as the range would leave none.
  EXPECT_GT(bar.nMax + 1, static_cast<int>(bar.nPage));
}

TEST_F(Win32UiTest, SettingADirectoryThatIsAFileOrMissingThrowsItsMessage) {
  MakeBase();
  Win32Program& program = StartProgram();
  DirectoryListBox& list = program.main_window().DirectoryList();
  list.SetDirectory(BasePath());
  // An existing file and a missing path give different messages, and a path with a missing parent
  // gives the same one as a missing directory, naming the full path asked for.
  const std::pair<std::string, std::string> cases[] = {
      {InBase("A.DBF"), InBase("A.DBF") + ": Invalid filename"},
      {InBase("missing"), InBase("missing") + ": File not found"},
      {InBase("missing\\deeper"), InBase("missing\\deeper") + ": File not found"},
  };
  for (const auto& [path, message] : cases) {
    try {
      list.SetDirectory(path);
      // Reached if nothing was thrown. ADD_FAILURE notes it without leaving the test, so the
      // remaining paths are still tried.
      ADD_FAILURE() << path;
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), message);
    }
    // A refused path must leave both the list and the process where they were, which also gives
    // the next case the same start.
    EXPECT_EQ(list.Directory(), BasePath());
    EXPECT_EQ(CurrentDirectory(), BasePath());
  }
}

TEST_F(Win32UiTest, DriveSelectorListsTheDrivesAndPickingOneMovesToItsDirectory) {
  Win32Program& program = StartProgram();
  TCure& cure = program.main_window();
  DriveComboBox& drives = cure.DriveSelector();
  const std::vector<std::string> texts = drives.Texts();
  ASSERT_FALSE(texts.empty());
  bool has_c = false;
  for (const std::string& text : texts) {
    ASSERT_GE(text.size(), 2u);
    // Entries begin with a lower-case letter and a colon; the searches for "c:" below depend on
    // this form.
    EXPECT_TRUE(text[0] >= 'a' && text[0] <= 'z') << text;
    EXPECT_EQ(text[1], ':') << text;
    has_c = has_c || text.starts_with("c:");
  }
  EXPECT_TRUE(has_c);

  cure.DirectoryList().SetDirectory(BasePath());
  // Expects the scratch base to be on drive C; the way back to "c" further down starts from this
  // too.
  EXPECT_EQ(drives.Drive(), "c");
  // The user picks another drive: the directory list goes there.
  int other = -1;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Fixed drives alone are taken, since a removable or optical drive may have no disk in it.
    // With several, the last one found is used.
    if (!texts[i].starts_with("c:") &&
        GetDriveTypeW(Utf8ToWideRoot(texts[i]).c_str()) == DRIVE_FIXED) {
      other = static_cast<int>(i);
    }
  }
  if (other < 0) GTEST_SKIP() << "no second fixed drive";
  // CB_SETCURSEL moves the selection without telling the parent, so the CBN_SELCHANGE that a
  // user's pick would cause is sent by hand.
  SendMessageW(drives.hwnd(), CB_SETCURSEL, static_cast<WPARAM>(other), 0);
  SendMessageW(cure.hwnd(), WM_COMMAND, MAKEWPARAM(TCure::kDriveId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(drives.hwnd()));
  const std::string root = drives.Root();
  // Just the beginning is compared, because a drive may have a current directory below its root.
  EXPECT_TRUE(cure.DirectoryList().Directory().starts_with(root));
  EXPECT_EQ(CurrentDirectory(), cure.DirectoryList().Directory());
  // Picking C again goes back to the directory it had, not to its root.
  const auto c = std::find_if(texts.begin(), texts.end(),
                              [](const std::string& text) { return text.starts_with("c:"); });
  // The row to select is the distance of the entry from the start of the texts, which are in the
  // order of the box.
  SendMessageW(drives.hwnd(), CB_SETCURSEL, static_cast<WPARAM>(c - texts.begin()), 0);
  SendMessageW(cure.hwnd(), WM_COMMAND, MAKEWPARAM(TCure::kDriveId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(drives.hwnd()));
  EXPECT_EQ(cure.DirectoryList().Directory(), BasePath());
  EXPECT_EQ(drives.Drive(), "c");
  // Setting a directory brings the drive selector along.
  cure.DirectoryList().SetDirectory(root);
  cure.DirectoryList().SetDirectory(BasePath());
  EXPECT_EQ(drives.Drive(), "c");
  EXPECT_TRUE(boxes_.empty());
}

// A click or F4 opens the drive box's list with room for every drive, not
// one pixel of it.
TEST_F(Win32UiTest, TheDriveBoxOpensAListShowingEveryDrive) {
  Win32Program& program = StartProgram();
  DriveComboBox& drives = program.main_window().DriveSelector();
  const auto count = static_cast<int>(drives.Texts().size());
  // With no drives the height check below would hold for a list of any size.
  ASSERT_GT(count, 0);
  // The extended combo box is a wrapper round a plain one; it is the inner box that
  // GetComboBoxInfo needs and that opens the list.
  HWND combo = reinterpret_cast<HWND>(SendMessageW(drives.hwnd(), CBEM_GETCOMBOCONTROL, 0, 0));
  ASSERT_NE(combo, nullptr);

  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // The dropped list is a window of its own, outside the combo box, so its handle has to be asked
  // for.
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  ASSERT_TRUE(IsWindowVisible(info.hwndList));
  RECT shown{};
  GetClientRect(info.hwndList, &shown);
  // The height of one row, in pixels; three drives at 18 pixels would need a list at least 54
  // high.
  const auto entry = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_GT(entry, 1);
  EXPECT_GE(shown.bottom - shown.top, count * entry) << count << " drives of " << entry << " px";
  // The list is closed again, so that it does not stay open over the program's windows as the test
  // ends.
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
}

}  // namespace
}  // namespace talvik::ui::win32
