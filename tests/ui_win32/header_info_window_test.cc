// The header information window in Win32: its fields and colours for
// sound, faulty, fragmented and damaged tables, the header button's
// captions, following the list's selection and check-image clicks, a table
// that cannot be opened, its look and its placement.

#include "ui/win32/header_info_window.h"

#include <gtest/gtest.h>

#include <array>

#include "sample/dbf_builder.h"
#include "tests/ui_common/header_cases.h"
#include "tests/ui_win32/design_font_note.h"
#include "tests/ui_win32/dialogs_fixture.h"
#include "ui/win32/application_key.h"
#include "ui/win32/caption_band.h"
#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

using common::FileListButton;
using sample::ReadFile;
using sample::TableBuilder;

constexpr COLORREF Shown(common::Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }
constexpr COLORREF kNavy = Shown(common::kNavy);
constexpr COLORREF kMaroon = Shown(common::kMaroon);
constexpr COLORREF kRed = Shown(common::kRed);

class HeaderInfoTest : public DialogsTest {
 protected:
  void Start() {
    MakeWindows();
    CheckBase();
    seen_.clear();
  }

  std::string Field(common::HeaderRow row) const { return Text(header_->Field(row)); }
  std::array<std::string, common::kHeaderRows> Fields() const {
    std::array<std::string, common::kHeaderRows> fields;
    for (int row = 0; row < common::kHeaderRows; ++row) {
      fields[static_cast<size_t>(row)] = Field(static_cast<common::HeaderRow>(row));
    }
    return fields;
  }
  // The colour the edit is drawn in, as it asks its window when painted.
  COLORREF Drawn(common::HeaderRow row) const {
    HWND edit = header_->Field(row);
    HDC dc = GetDC(edit);
    SendMessageW(header_->hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(edit));
    const COLORREF colour = GetTextColor(dc);
    ReleaseDC(edit, dc);
    return colour;
  }
  std::string Caption() const { return Text(header_->hwnd()); }
};

TEST_F(HeaderInfoTest, ShowsTheFieldsAndColoursOfEachKindOfTable) {
  const std::vector<common::cases::HeaderCase> cases = common::cases::HeaderCases();
  for (const common::cases::HeaderCase& c : cases) c.table.WriteTo(InBase(c.name));
  Start();

  for (const common::cases::HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    SelectRow(c.name);
    if (!header_->Visible()) Click(FileListButton::kHeader);
    ASSERT_TRUE(header_->Visible());
    EXPECT_EQ(Caption(), InBase(c.name));
    EXPECT_EQ(Field(common::kVersionRow), c.version);
    EXPECT_EQ(Field(common::kUpdateDateRow), c.date);
    EXPECT_EQ(Field(common::kHeaderLengthRow), c.header_size);
    EXPECT_EQ(Field(common::kRecordCountRow), c.records);
    EXPECT_EQ(Field(common::kRecordLengthRow), c.record_size);
    EXPECT_EQ(Field(common::kFileLengthRow), std::to_string(ReadFile(InBase(c.name)).size()));
    EXPECT_EQ(Drawn(common::kFileLengthRow), Shown(common::cases::LengthColour(c)));
    EXPECT_EQ(Field(common::kDeletedCountRow), common::cases::DeletedText(c));
    EXPECT_EQ(Drawn(common::kDeletedCountRow), Shown(c.deleted_colour));
    EXPECT_EQ(header_->FieldColour(common::kDeletedCountRow), Shown(c.deleted_colour));
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(HeaderInfoTest, HasItsLabelsLookAndFixedSizeAndNoTitleBarButtons) {
  SCOPED_TRACE(DesignFontNote());
  Start();
  HWND window = header_->hwnd();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, TfHeaderInfo::kClientWidth);
  EXPECT_EQ(client.bottom, TfHeaderInfo::kClientHeight + CaptionBand::kHeight);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);

  const char* const labels[] = {"Версия DBF-файла",    "Дата последней\r\nмодификации",
                                "Размер заголовка",    "Число записей",
                                "Размер записи",       "Длина файла",
                                "Удаленных\r\nзаписей"};
  LOGFONTW bold{};
  GetObjectW(Resolution::OfScreen().Font(8, true), sizeof bold, &bold);
  int last_top = -1;
  for (int row = 0; row < common::kHeaderRows; ++row) {
    const auto header_row = static_cast<common::HeaderRow>(row);
    SCOPED_TRACE(labels[row]);
    HWND label = header_->LabelOf(header_row);
    HWND edit = header_->Field(header_row);
    EXPECT_EQ(Text(label), labels[row]);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)),
              Resolution::OfScreen().Font(8, true));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)),
              Resolution::OfScreen().Font(8, true));
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_RIGHT);
    EXPECT_EQ(header_->FieldColour(header_row), kNavy);
    RECT label_place{};
    RECT edit_place{};
    GetWindowRect(label, &label_place);
    GetWindowRect(edit, &edit_place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&label_place), 2);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit_place), 2);
    EXPECT_GT(edit_place.top, last_top);
    last_top = edit_place.top;
    EXPECT_LE(label_place.right, edit_place.left);
    EXPECT_GE(label_place.top, CaptionBand::kHeight);
    EXPECT_LE(edit_place.right, client.right);
    EXPECT_LE(edit_place.bottom, client.bottom);
  }
  // The edits on the button face.
  HDC dc = GetDC(window);
  const auto brush = static_cast<HBRUSH>(reinterpret_cast<HGDIOBJ>(
      SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(header_->Field(common::kVersionRow)))));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(window, dc);
}

TEST_F(HeaderInfoTest, HeaderButtonCaptionSwitchesAsTheWindowOpensAndCloses) {
  MakeBase();
  Start();
  EXPECT_EQ(HeaderButtonCaption(), "Показать\r\nзаголовок");
  SelectRow("b.dbf");
  EXPECT_FALSE(header_->Visible());  // selecting does not open it

  Click(FileListButton::kHeader);
  EXPECT_TRUE(header_->Visible());
  EXPECT_EQ(Caption(), InBase("b.dbf"));
  EXPECT_EQ(HeaderButtonCaption(), "Спрятать\rзаголовок");
  // Shown in front, the keyboard stays with the file list.
  EXPECT_NE(GetActiveWindow(), header_->hwnd());

  Click(FileListButton::kHeader);
  EXPECT_FALSE(header_->Visible());
  EXPECT_EQ(HeaderButtonCaption(), "Показать\rзаголовок");

  // A double click opens it, whether it was open or not.
  SelectRow("C.Dbf");
  DoubleClickName("C.Dbf");
  EXPECT_TRUE(header_->Visible());
  EXPECT_EQ(Caption(), InBase("C.Dbf"));
  EXPECT_EQ(HeaderButtonCaption(), "Спрятать\rзаголовок");
  SelectRow("D.DBF");
  DoubleClickName("D.DBF");
  EXPECT_EQ(Caption(), InBase("D.DBF"));
  EXPECT_EQ(Field(common::kDeletedCountRow), "10");

  // Closed by the window system: the button offers to show it again.
  SendMessageW(header_->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(header_->Visible());
  EXPECT_EQ(HeaderButtonCaption(), "Показать\rзаголовок");
  EXPECT_TRUE(seen_.empty());
}

TEST_F(HeaderInfoTest, WithNoEntrySelectedTheButtonAndADoubleClickDoNothing) {
  MakeBase();
  Start();
  ASSERT_EQ(list_.SelectedIndex(), -1);
  Click(FileListButton::kHeader);
  file_list_->ListBoxDblClick();
  EXPECT_FALSE(header_->Visible());
  EXPECT_EQ(HeaderButtonCaption(), "Показать\r\nзаголовок");
  EXPECT_TRUE(Caption().empty());

  SelectRow("C.Dbf");
  Click(FileListButton::kHeader);
  ASSERT_TRUE(header_->Visible());
  // A new check run empties the selection, and the window with it.
  CheckBase();
  ASSERT_EQ(list_.SelectedIndex(), -1);
  EXPECT_EQ(SelectedRow(), -1);
  EXPECT_TRUE(header_->Visible());
  EXPECT_EQ(Caption(), "Таблица не выбрана");
  EXPECT_EQ(Field(common::kDeletedCountRow), "");
  Click(FileListButton::kHeader);
  EXPECT_FALSE(header_->Visible());
}

TEST_F(HeaderInfoTest, FollowsTheSelectionWhileOpenAndOnlyThen) {
  MakeBase();
  Start();
  HWND view = file_list_->TableList();
  SelectRow("A.DBF");
  Click(FileListButton::kHeader);
  ASSERT_EQ(Caption(), InBase("A.DBF"));

  SendMessageW(view, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(Caption(), InBase("b.dbf"));
  EXPECT_EQ(Field(common::kRecordCountRow), "7");
  EXPECT_EQ(header_->FieldColour(common::kFileLengthRow), kRed);
  SendMessageW(view, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(Caption(), InBase("C.Dbf"));
  EXPECT_EQ(Field(common::kDeletedCountRow), "11");
  EXPECT_EQ(header_->FieldColour(common::kFileLengthRow), kNavy);
  EXPECT_EQ(header_->FieldColour(common::kDeletedCountRow), kRed);
  SendMessageW(view, WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(Caption(), InBase("b.dbf"));

  // The mouse.
  ClickName("D.DBF");
  EXPECT_EQ(list_.SelectedIndex(), RowOf("D.DBF"));
  EXPECT_EQ(Caption(), InBase("D.DBF"));
  EXPECT_EQ(Field(common::kDeletedCountRow), "10");
  EXPECT_EQ(header_->FieldColour(common::kDeletedCountRow), kMaroon);
  EXPECT_EQ(list_.GetMarkState(RowOf("D.DBF")),
            MarkState::kUnmarked);  // a click on a name marks nothing
  SelectRow("b.dbf");

  // Hidden, it stays hidden and keeps what it showed.
  Click(FileListButton::kHeader);
  ASSERT_FALSE(header_->Visible());
  ClickName("C.Dbf");
  SelectRow("D.DBF");
  EXPECT_FALSE(header_->Visible());
  EXPECT_EQ(Caption(), InBase("b.dbf"));
  EXPECT_TRUE(seen_.empty());
}

TEST_F(HeaderInfoTest, ACheckImageClickSelectsItsRowAndTheWindowFollows) {
  MakeBase();
  Start();
  SelectRow("A.DBF");
  Click(FileListButton::kHeader);
  ASSERT_EQ(Caption(), InBase("A.DBF"));
  for (const char* name : {"C.Dbf", "b.dbf", "b.dbf"}) {
    SCOPED_TRACE(name);
    const MarkState before = list_.GetMarkState(RowOf(name));
    ClickCheckImage(name);
    EXPECT_NE(list_.GetMarkState(RowOf(name)), before);
    EXPECT_EQ(list_.SelectedIndex(), RowOf(name));
    EXPECT_EQ(SelectedRow(), RowOf(name));
    EXPECT_EQ(Caption(), InBase(name));
  }
  EXPECT_TRUE(seen_.empty());
}

// After a scan or run the window shows its table as it is now; emptied,
// with the reason in its caption, once the table is gone.
TEST_F(HeaderInfoTest, TheWindowFollowsTheWorkOnItsTable) {
  MakeBase();
  Start();
  SelectRow("C.Dbf");
  Click(FileListButton::kHeader);
  ASSERT_EQ(Field(common::kDeletedCountRow), "11");
  Click(FileListButton::kPack);
  EXPECT_EQ(Field(common::kRecordCountRow), "9");
  EXPECT_EQ(Field(common::kFileLengthRow), std::to_string(ReadFile(InBase("C.Dbf")).size()));
  EXPECT_EQ(Field(common::kDeletedCountRow), "0");
  EXPECT_EQ(header_->FieldColour(common::kDeletedCountRow), kNavy);

  ASSERT_TRUE(std::filesystem::remove(testing::FsPath(InBase("C.Dbf"))));
  Click(FileListButton::kScanAndMark);
  EXPECT_EQ(Caption(), "Cannot open file " + InBase("C.Dbf"));
  EXPECT_EQ(Field(common::kRecordCountRow), "");
  EXPECT_TRUE(header_->Visible());
}

// A table that cannot be opened: the caption already names it, nothing of
// the table shown before stays under it, and the handler ends in the error
// box.
TEST_F(HeaderInfoTest, ATableThatCannotBeOpenedEmptiesTheFieldsAndShowsTheError) {
  MakeBase();
  Start();
  HWND view = file_list_->TableList();
  SelectRow("b.dbf");
  Click(FileListButton::kHeader);
  ASSERT_EQ(header_->FieldColour(common::kFileLengthRow), kRed);
  const std::array<std::string, common::kHeaderRows> empty{};
  ASSERT_TRUE(std::filesystem::remove(testing::FsPath(InBase("C.Dbf"))));

  SendMessageW(view, WM_KEYDOWN, VK_DOWN, 1);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].box.icon, common::BoxIcon::kError);
  EXPECT_EQ(seen_[0].box.text, "Cannot open file " + InBase("C.Dbf") + ".");
  EXPECT_EQ(Caption(), InBase("C.Dbf"));
  EXPECT_EQ(Fields(), empty);
  EXPECT_EQ(header_->FieldColour(common::kFileLengthRow), kNavy);  // not B's red
  EXPECT_EQ(header_->FieldColour(common::kDeletedCountRow), kNavy);
  EXPECT_TRUE(header_->Visible());

  // From the button: the window stays hidden, the button unchanged.
  Click(FileListButton::kHeader);
  ASSERT_FALSE(header_->Visible());
  seen_.clear();
  Click(FileListButton::kHeader);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].box.text, "Cannot open file " + InBase("C.Dbf") + ".");
  EXPECT_FALSE(header_->Visible());
  EXPECT_EQ(HeaderButtonCaption(), "Показать\rзаголовок");
  EXPECT_EQ(Fields(), empty);
}

TEST_F(HeaderInfoTest, PlacementLivesInSectionHeader) {
  MakeBase();
  Start();
  SelectRow("A.DBF");
  Click(FileListButton::kHeader);
  SetWindowPos(header_->hwnd(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT placed{};
  GetWindowRect(header_->hwnd(), &placed);
  Click(FileListButton::kHeader);  // closing saves it
  EXPECT_EQ(ApplicationKey().Read("Header", "Visible"), "0");
  EXPECT_EQ(ApplicationKey().Read("Header", "NormPos"),
            std::to_string(placed.left) + "," + std::to_string(placed.top) + "," +
                std::to_string(placed.right) + "," + std::to_string(placed.bottom));
  SetWindowPos(header_->hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Click(FileListButton::kHeader);  // restored where it was
  RECT again{};
  GetWindowRect(header_->hwnd(), &again);
  EXPECT_EQ(again.left, placed.left);
  EXPECT_EQ(again.top, placed.top);
}

}  // namespace
}  // namespace talvik::ui::win32
