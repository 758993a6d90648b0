// The file list window in Win32: the check run's list with its check
// images, the six speed buttons and the runs they start (the backup
// question answered and declined, the bytes on disk checked), the check
// images and the space bar, and the tip over each row.

#include "ui/win32/file_list_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sample/dbf_builder.h"
#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/dialogs_fixture.h"
#include "tests/ui_win32/win32_ui_fixture.h"
#include "text/wide_text.h"
#include "ui/win32/application_key.h"
#include "ui/win32/controls.h"
#include "ui/win32/events.h"
#include "ui/win32/modal.h"
#include "ui/win32/pictures.h"

namespace talvik::ui::win32 {
namespace {

using common::FileListButton;
using sample::ReadFile;
using testing::FileExists;

// The record count of a table's header.
int32_t HeaderCount(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 8) return -1;
  uint32_t count = 0;
  for (int i = 7; i >= 4; --i) {
    count = (count << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
  }
  return static_cast<int32_t>(count);
}

constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kGrey = 2;

// The pixels of one image of an image list.
std::vector<COLORREF> PixelsOf(HIMAGELIST images, int index) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kPictureSize, kPictureSize);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, kPictureSize, kPictureSize};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

using FileListTest = DialogsTest;

// The middle of row `row` of the list view `view`, on the screen.
POINT RowCentre(HWND view, int row) {
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label));
  POINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
  ClientToScreen(view, &centre);
  return centre;
}

TEST_F(FileListTest, CheckRunFillsTheListWithTheMarksAndShowsTheSummary) {
  MakeBase();
  MakeWindows();
  CheckBase();

  EXPECT_TRUE(IsWindowVisible(file_list_->hwnd()));
  EXPECT_EQ(Text(file_list_->hwnd()), "Список DBF-файлов");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A.DBF", "b.dbf", "C.Dbf", "D.DBF"}));
  EXPECT_EQ(CheckImages(), (std::vector<int>{kUnchecked, kChecked, kGrey, kUnchecked}));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].box,
            common::WarningBox(std::string(kHeaderFaultSummary) + kFragmentationSummary));
  EXPECT_TRUE(seen_[0].busy);
  EXPECT_TRUE(seen_[0].tray_animated);
  EXPECT_TRUE(workflow_.BackupQuestionPending());
  EXPECT_EQ(SelectedRow(), -1);
}

TEST_F(FileListTest, ThreeDistinctCheckImagesAsTheStateImages) {
  MakeWindows();
  const auto images = reinterpret_cast<HIMAGELIST>(
      SendMessageW(file_list_->TableList(), LVM_GETIMAGELIST, LVSIL_STATE, 0));
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(ImageList_GetImageCount(images), 3);
  const std::vector<COLORREF> unchecked = PixelsOf(images, kUnchecked);
  const std::vector<COLORREF> checked = PixelsOf(images, kChecked);
  const std::vector<COLORREF> grey = PixelsOf(images, kGrey);
  EXPECT_NE(unchecked, checked);
  EXPECT_NE(checked, grey);
  EXPECT_NE(unchecked, grey);
  EXPECT_EQ(TfFileList::CheckImageOf(MarkState::kUnmarked), kUnchecked);
  EXPECT_EQ(TfFileList::CheckImageOf(MarkState::kMarked), kChecked);
  EXPECT_EQ(TfFileList::CheckImageOf(MarkState::kGrayed), kGrey);
}

TEST_F(FileListTest, AListMadeBeforeTheWindowIsShownWhole) {
  MakeBase();
  workflow_.ListDbfFiles(BasePath());
  list_.SetSelectedIndex(2);
  MakeWindows();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A.DBF", "b.dbf", "C.Dbf", "D.DBF"}));
  EXPECT_EQ(CheckImages(), (std::vector<int>{kUnchecked, kChecked, kGrey, kUnchecked}));
  EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(FileListTest, SixSpeedButtonsWithTheirCaptionsThatNeverTakeTheFocus) {
  SCOPED_TRACE(DesignFontNote());
  MakeBase();
  MakeWindows();
  CheckBase();
  SetFocus(file_list_->TableList());
  ASSERT_EQ(GetFocus(), file_list_->TableList());
  int last_top = -1;
  for (const common::FileListButtonDesign& design : common::kFileListButtonDesigns) {
    SCOPED_TRACE(design.name);
    HWND button = file_list_->Button(design.button);
    EXPECT_EQ(Text(button), design.caption);
    EXPECT_FALSE(GetWindowLongW(button, GWL_STYLE) & WS_TABSTOP);
    SendMessageW(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    RECT place{};
    GetWindowRect(button, &place);
    EXPECT_EQ(place.right - place.left, common::FileListWindowDesign::kButtonWidth);
    EXPECT_EQ(place.bottom - place.top, common::FileListWindowDesign::kButtonHeight);
    EXPECT_GT(place.top, last_top);  // top to bottom in the designed order
    last_top = place.top;
  }
  // Unmark all, pressed with the mouse: the keyboard stays with the list.
  Click(FileListButton::kUnmarkAll);
  EXPECT_EQ(CheckImages(), std::vector<int>(4, kUnchecked));
  EXPECT_EQ(GetFocus(), file_list_->TableList());
}

TEST_F(FileListTest, MarkAllAndUnmarkAllActOnGreyEntriesToo) {
  MakeBase();
  MakeWindows();
  CheckBase();
  Click(FileListButton::kMarkAll);
  EXPECT_EQ(CheckImages(), std::vector<int>(4, kChecked));
  Click(FileListButton::kUnmarkAll);
  EXPECT_EQ(CheckImages(), std::vector<int>(4, kUnchecked));
  Click(FileListButton::kScanAndMark);
  EXPECT_EQ(CheckImages(), (std::vector<int>{kUnchecked, kChecked, kGrey, kUnchecked}));
}

TEST_F(FileListTest, RepairButtonRunsTheRepairAfterTheBackupQuestion) {
  MakeBase();
  MakeWindows();
  CheckBase();
  const std::string a_before = ReadFile(InBase("A.DBF"));
  seen_.clear();

  Click(FileListButton::kRepair);

  ASSERT_EQ(SeenOfKind(true).size(), 1u);  // asked once, before b.dbf
  const std::string b = InBase("b.dbf");
  const std::string c = InBase("C.Dbf");
  EXPECT_EQ(state_.Log(),
            (std::vector<std::string>{
                b + ": 2 несуществующих записей", b + ": Корректирую заголовок",
                b + ": Удаляю индексный файл (.CDX)", c + ": Здоров", "Обработка завершена."}));
  EXPECT_EQ(HeaderCount(b), 5);
  EXPECT_FALSE(FileExists(InBase("b.CDX")));
  EXPECT_EQ(ReadFile(InBase("A.DBF")), a_before);
  // C.Dbf is as fragmented as before: its mark stays.
  EXPECT_EQ(CheckImages(), (std::vector<int>{kUnchecked, kUnchecked, kGrey, kUnchecked}));
  const std::vector<Seen> boxes = SeenOfKind(false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].box.text, "Переиндексируйте базу данных.");
  EXPECT_EQ(boxes[0].box.icon, common::BoxIcon::kNone);
}

TEST_F(FileListTest, DeclinedBackupQuestionChangesNoByte) {
  MakeBase();
  MakeWindows();
  CheckBase();
  const std::string b_before = ReadFile(InBase("b.dbf"));
  answer_confirm_ = [](TfConfirm& dialog) { return Press(dialog, TfConfirm::kCancel); };
  seen_.clear();

  Click(FileListButton::kRepair);

  EXPECT_EQ(SeenOfKind(true).size(), 1u);
  EXPECT_EQ(ReadFile(InBase("b.dbf")), b_before);
  EXPECT_TRUE(FileExists(InBase("b.CDX")));
  EXPECT_TRUE(workflow_.BackupQuestionPending());
  EXPECT_EQ(state_.Log().back(), "Обработка завершена.");
  EXPECT_TRUE(SeenOfKind(false).empty());  // no index deleted: no reminder
}

TEST_F(FileListTest, PackButtonRemovesTheDeletedRecords) {
  MakeBase();
  MakeWindows();
  CheckBase();
  const auto c_size = ReadFile(InBase("C.Dbf")).size();
  seen_.clear();

  Click(FileListButton::kPack);

  const std::vector<std::string>& lines = state_.Log();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), InBase("C.Dbf") + ": Удалено 11 пустых фрагментов"),
      lines.end());
  EXPECT_EQ(lines.back(), "Упаковка завершена.");
  EXPECT_EQ(ReadFile(InBase("C.Dbf")).size(), c_size - 11 * 20);
  EXPECT_EQ(HeaderCount(InBase("b.dbf")), 5);  // repaired on the way, after the question
  EXPECT_EQ(SeenOfKind(true).size(), 1u);
  ASSERT_EQ(SeenOfKind(false).size(), 1u);
  EXPECT_EQ(SeenOfKind(false)[0].box.text, "Переиндексируйте базу данных.");
}

TEST_F(FileListTest, ACheckImageClickTogglesTheMarkAndSelectsTheRow) {
  MakeBase();
  MakeWindows();
  CheckBase();
  // Grey becomes checked, checked unchecked, unchecked checked.
  const struct {
    const char* name;
    int after;
  } clicks[] = {
      {"C.Dbf", kChecked}, {"b.dbf", kUnchecked}, {"b.dbf", kChecked}, {"A.DBF", kChecked}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.name);
    ClickCheckImage(click.name);
    EXPECT_EQ(CheckImages()[static_cast<size_t>(RowOf(click.name))], click.after);
    EXPECT_EQ(list_.SelectedIndex(), RowOf(click.name));
    EXPECT_EQ(SelectedRow(), RowOf(click.name));
  }
  EXPECT_TRUE(seen_.size() == 1u);  // the summary only
}

// A click below the last row leaves the selection where it was, and the
// header window on it.
TEST_F(FileListTest, AClickBelowTheRowsKeepsTheSelection) {
  MakeBase();
  MakeWindows();
  CheckBase();
  ClickName("b.dbf");
  ASSERT_EQ(list_.SelectedIndex(), RowOf("b.dbf"));
  HWND view = file_list_->TableList();
  RECT last{};
  last.left = LVIR_BOUNDS;
  SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(list_.Count() - 1),
               reinterpret_cast<LPARAM>(&last));
  const LPARAM below = MAKELPARAM(last.left + 20, last.bottom + 10);
  for (const UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    PostMessageW(view, message + 1, 0, below);  // the release, as in ClickName
    SendMessageW(view, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, below);
    win32::DispatchPendingEvents();
    EXPECT_EQ(list_.SelectedIndex(), RowOf("b.dbf")) << message;
    EXPECT_EQ(SelectedRow(), RowOf("b.dbf")) << message;
  }
}

TEST_F(FileListTest, SpaceBarTogglesTheSelectedRowAndEnterDoesNothing) {
  MakeBase();
  MakeWindows();
  CheckBase();
  HWND view = file_list_->TableList();
  SelectRow("C.Dbf");
  ASSERT_EQ(list_.SelectedIndex(), RowOf("C.Dbf"));
  SendMessageW(view, WM_KEYDOWN, VK_SPACE, 1);
  SendMessageW(view, WM_CHAR, L' ', 1);
  EXPECT_EQ(list_.GetMarkState(RowOf("C.Dbf")), MarkState::kMarked);
  SendMessageW(view, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(list_.GetMarkState(RowOf("C.Dbf")), MarkState::kUnmarked);
  SendMessageW(view, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(list_.GetMarkState(RowOf("C.Dbf")), MarkState::kUnmarked);
  EXPECT_EQ(list_.SelectedIndex(), RowOf("C.Dbf"));
  EXPECT_FALSE(header_->Visible());
  // The arrow keys move the selection; space goes with it.
  SendMessageW(view, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(list_.SelectedIndex(), RowOf("D.DBF"));
  SendMessageW(view, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(list_.GetMarkState(RowOf("D.DBF")), MarkState::kMarked);
}

// The keys of the six commands, pressed in the list (which keeps the
// keyboard: the buttons never take it), with Ctrl and Shift held as the
// thread's keyboard state says.
class HeldKeys {
 public:
  HeldKeys(bool ctrl, bool shift) {
    GetKeyboardState(saved_);
    BYTE held[256];
    GetKeyboardState(held);
    held[VK_CONTROL] = ctrl ? 0x80 : 0;
    held[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(held);
  }
  ~HeldKeys() { SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256] = {};
};

TEST_F(FileListTest, KeysActAsTheirButtonsAndTheButtonTipsShowThem) {
  MakeBase();
  MakeWindows();
  CheckBase();
  HWND view = file_list_->TableList();
  const auto press = [view](WPARAM key, bool ctrl, bool shift) {
    const HeldKeys held(ctrl, shift);
    SendMessageW(view, WM_KEYDOWN, key, 1);
  };
  press('A', true, false);  // Ctrl+A: mark all
  for (int row = 0; row < list_.Count(); ++row)
    EXPECT_EQ(list_.GetMarkState(row), MarkState::kMarked) << row;
  press('A', true, true);  // Ctrl+Shift+A: unmark all
  for (int row = 0; row < list_.Count(); ++row)
    EXPECT_EQ(list_.GetMarkState(row), MarkState::kUnmarked) << row;
  press('A', false, false);  // a plain letter is no command
  EXPECT_EQ(list_.GetMarkState(0), MarkState::kUnmarked);
  SelectRow("C.Dbf");
  press(VK_F3, false, false);  // F3: the header
  EXPECT_TRUE(header_->Visible());
  press(VK_F5, false, false);  // F5: check and mark again
  EXPECT_EQ(list_.GetMarkState(RowOf("b.dbf")), MarkState::kMarked);
  EXPECT_EQ(list_.GetMarkState(RowOf("C.Dbf")), MarkState::kGrayed);

  EXPECT_EQ(file_list_->ButtonTip(FileListButton::kMarkAll), "Пометить все файлы (Ctrl+A)");
  EXPECT_EQ(file_list_->ButtonTip(FileListButton::kUnmarkAll), "Снять пометки (Ctrl+Shift+A)");
  EXPECT_EQ(file_list_->ButtonTip(FileListButton::kScanAndMark), "Проверить и пометить (F5)");
  EXPECT_EQ(file_list_->ButtonTip(FileListButton::kPack), "Упаковать файлы (Ctrl+U)");
  // The header button's tip follows its caption.
  EXPECT_EQ(file_list_->ButtonTip(FileListButton::kHeader),
            common::ButtonToolTip(HeaderButtonCaption(), FileListButton::kHeader));
  EXPECT_NE(file_list_->ButtonTip(FileListButton::kHeader).find("(F3)"), std::string::npos);
}

TEST_F(FileListTest, EachRowsTipSaysWhatTheScanFound) {
  MakeBase();
  sample::WriteFile(InBase("E.DBF"), "too short");
  MakeWindows();
  workflow_.ListDbfFiles(BasePath());
  ASSERT_EQ(RowNames(), (std::vector<std::string>{"A.DBF", "b.dbf", "C.Dbf", "D.DBF", "E.DBF"}));
  file_list_->Show();
  // As the rows' tooltip asks for it, the mouse over the row.
  const auto tip = [this](int row) {
    const POINT centre = RowCentre(file_list_->TableList(), row);
    SetCursorPos(centre.x, centre.y);
    NMTTDISPINFOW request{};
    request.hdr.hwndFrom = file_list_->RowTips();
    request.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(file_list_->TableList(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    return request.lpszText != nullptr ? WideToUtf8(request.lpszText) : std::string();
  };
  const auto length = [this](const char* name) {
    return "Длина файла: " +
           std::to_string(std::filesystem::file_size(testing::FsPath(InBase(name))));
  };
  EXPECT_EQ(tip(0), "Удаленных записей: 0\r\n" + length("A.DBF"));
  EXPECT_TRUE(
      tip(1).starts_with("Удаленных записей: 0\r\n" + length("b.dbf") + "\r\nОжидаемая длина: "))
      << tip(1);
  EXPECT_EQ(tip(2), "Удаленных записей: 11\r\n" + length("C.Dbf"));
  EXPECT_EQ(tip(3), "Удаленных записей: 10\r\n" + length("D.DBF"));
  EXPECT_EQ(tip(4), length("E.DBF") + "\r\nЗаголовок поврежден: файл короче 32 байт");
}

// The tip comes up when the mouse rests on a row, and the next row's once
// the mouse has moved on to it.
TEST_F(FileListTest, ARowsTipAppearsWhereTheMouseRests) {
  MakeBase();
  MakeWindows();
  workflow_.ListDbfFiles(BasePath());
  file_list_->Show();
  HWND view = file_list_->TableList();
  HWND tips = file_list_->RowTips();
  for (const int row : {0, 2}) {
    SCOPED_TRACE(row);
    const POINT at = RowCentre(view, row);
    SetCursorPos(at.x, at.y);
    POINT inside = at;
    ScreenToClient(view, &inside);
    PostMessageW(view, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    PumpMessages(3000, [tips] { return IsWindowVisible(tips) != FALSE; });
    ASSERT_TRUE(IsWindowVisible(tips));
    TTTOOLINFOW current{};
    current.cbSize = sizeof current;
    EXPECT_TRUE(SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)));
  }
}

TEST_F(FileListTest, ClosingOnlyHidesAndKeepsThePlacementInSectionList) {
  SCOPED_TRACE(DesignFontNote());
  MakeBase();
  MakeWindows();
  RECT client{};
  GetClientRect(file_list_->hwnd(), &client);
  EXPECT_EQ(client.right, common::FileListWindowDesign::kWidth);
  EXPECT_EQ(client.bottom, common::FileListWindowDesign::kHeight);
  CheckBase();
  SetWindowPos(file_list_->hwnd(), nullptr, 120, 80, 300, 400, SWP_NOZORDER);
  SendMessageW(file_list_->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(file_list_->hwnd()));
  EXPECT_TRUE(IsWindow(file_list_->hwnd()));
  EXPECT_EQ(RowNames().size(), 4u);
  EXPECT_EQ(ApplicationKey().Read("List", "Visible"), "0");
  EXPECT_TRUE(ApplicationKey().Read("List", "NormPos").has_value());
  // Never smaller than designed.
  MINMAXINFO limits{};
  SendMessageW(file_list_->hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT outer{0, 0, common::FileListWindowDesign::kWidth, common::FileListWindowDesign::kHeight};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(limits.ptMinTrackSize.x, outer.right - outer.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, outer.bottom - outer.top);
  // Shown again where it was left.
  file_list_->Show();
  RECT again{};
  GetWindowRect(file_list_->hwnd(), &again);
  EXPECT_EQ(again.left, 120);
  EXPECT_EQ(again.top, 80);
  EXPECT_EQ(file_list_->placement().section(), "List");
}

}  // namespace
}  // namespace talvik::ui::win32
