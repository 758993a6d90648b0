// The header window's rules: colours by length and deleted count, the
// texts of the fields, and a fill on real tables, one that cannot be
// opened included.

#include "ui/common/header_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "engine/dbf.h"
#include "engine/error.h"
#include "sample/dbf_builder.h"
#include "tests/support/temp_dir.h"
#include "workflow/file_list.h"

namespace talvik::ui::common {
namespace {

using sample::TableBuilder;

TEST(HeaderInfoTest, ColoursFollowTheLengthAndTheFragmentation) {
  EXPECT_EQ(FileLengthColour(true), kNavy);
  EXPECT_EQ(FileLengthColour(false), kRed);
  const std::pair<int32_t, Rgb> deleted_cases[] = {
      {-1, kNavy}, {0, kNavy}, {1, kMaroon}, {10, kMaroon}, {11, kRed}, {100000, kRed},
  };
  for (const auto& [deleted, colour] : deleted_cases) {
    EXPECT_EQ(DeletedCountColour(deleted), colour) << deleted;
  }
  EXPECT_EQ(kNavy, (Rgb{0, 0, 128}));
  EXPECT_EQ(kMaroon, (Rgb{128, 0, 0}));
  EXPECT_EQ(kRed, (Rgb{255, 0, 0}));
}

TEST(HeaderInfoTest, FieldsArePlainNumbersAndTheDateIsDayMonthYear) {
  TableCheck dbf;
  dbf.Header.Version = 245;
  dbf.Header.UpdateYear = 103;
  dbf.Header.UpdateMonth = 3;
  dbf.Header.UpdateDay = 5;
  dbf.Header.RecordCount = -1;
  dbf.Header.HeaderLength = 65535;
  dbf.Header.RecordLength = 20;
  dbf.FileLength = 3000000000;
  const HeaderFields fields = HeaderFieldsOf(dbf, false, 11);
  EXPECT_EQ(fields.texts, (std::array<std::string, kHeaderRows>{"245", "5-3-2003", "65535", "-1",
                                                                "20", "3000000000", "11"}));
  EXPECT_EQ(fields.file_length_colour, kRed);
  EXPECT_EQ(fields.deleted_colour, kRed);
  dbf.Header.UpdateYear = 99;
  EXPECT_EQ(HeaderFieldsOf(dbf, true, 0).texts[kUpdateDateRow], "5-3-1999");

  // Records nobody counted are not shown as none.
  const HeaderFields uncounted = HeaderFieldsOf(dbf, false, std::nullopt);
  EXPECT_EQ(uncounted.texts[kDeletedCountRow], "не подсчитано");
  EXPECT_EQ(uncounted.deleted_colour, kNavy);

  // A header that holds no date shows none; a year byte 0 is 1900.
  const std::pair<std::array<uint8_t, 3>, const char*> dates[] = {
      {{0, 0, 0}, ""}, {{103, 0, 5}, ""}, {{103, 3, 0}, ""}, {{0, 1, 1}, "1-1-1900"}};
  for (const auto& [ymd, text] : dates) {
    dbf.Header.UpdateYear = ymd[0];
    dbf.Header.UpdateMonth = ymd[1];
    dbf.Header.UpdateDay = ymd[2];
    EXPECT_EQ(HeaderFieldsOf(dbf, true, 0).texts[kUpdateDateRow], text);
  }
}

TEST(HeaderInfoTest, LabelsAndEditsAsDesigned) {
  const std::pair<const char*, const char*> expected[] = {
      {"eVersion", "Версия DBF-файла"},     {"eDate", "Дата последней\r\nмодификации"},
      {"eHeaderSize", "Размер заголовка"},  {"eNumRecs", "Число записей"},
      {"eRecordSize", "Размер записи"},     {"eSize", "Длина файла"},
      {"eDeleted", "Удаленных\r\nзаписей"},
  };
  for (int row = 0; row < kHeaderRows; ++row) {
    EXPECT_STREQ(kHeaderRowDesigns[row].edit_name, expected[row].first);
    EXPECT_STREQ(kHeaderRowDesigns[row].label, expected[row].second);
  }
}

// A window that records what the fills showed.
class RecordedView : public HeaderInfoView {
 public:
  void SetCaption(const std::string& text) override { caption = text; }
  void ShowFields(const HeaderFields& shown) override {
    fields = shown;
    ++fills;
  }

  std::string caption;
  HeaderFields fields;
  int fills = 0;
};

TEST(HeaderInfoTest, AFillShowsTheTableAndTheSelectedEntrysDeletedCount) {
  testing::TempDir base;
  TableBuilder().WithRecordLength(20).WithRecords(5).WithDate(103, 3, 5).WriteTo(base / "A.DBF");
  TableBuilder().WithRecordLength(20).WithRecords(5).WithCount(7).WriteTo(base / "B.DBF");
  FileList list;
  list.AddFileName("A.DBF");
  list.AddFileName("B.DBF");
  for (int i = 0; i < 2; ++i) list.SetMeasured(i, CheckHeader(base / list.Name(i)));
  list.SetDeletedCount(0, 4);
  RecordedView view;

  // What a fill shows for each selection.
  struct Case {
    const char* name;
    int selected;
    const char* records;
    Rgb length_colour;
    const char* deleted;
    Rgb deleted_colour;
  };
  const Case cases[] = {
      {"A.DBF", 0, "5", kNavy, "4", kMaroon},
      // Its length disagrees with its header: the scan counted nothing.
      {"B.DBF", 1, "7", kRed, "не подсчитано", kNavy},
      {"A.DBF", -1, "5", kNavy, "не подсчитано", kNavy},  // no entry selected
  };
  for (const Case& c : cases) {
    list.SetSelectedIndex(c.selected);
    ShowHeaderInfo(view, list, base / c.name);
    EXPECT_EQ(view.caption, base / c.name);
    EXPECT_EQ(view.fields.texts[kRecordCountRow], c.records) << c.name;
    EXPECT_EQ(view.fields.texts[kFileLengthRow],
              std::to_string(sample::ReadFile(base / c.name).size()));
    EXPECT_EQ(view.fields.file_length_colour, c.length_colour) << c.name;
    EXPECT_EQ(view.fields.texts[kDeletedCountRow], c.deleted) << c.name;
    EXPECT_EQ(view.fields.deleted_colour, c.deleted_colour) << c.name;
  }

  // A table that cannot be opened: the caption names it, the fields are
  // emptied, nothing of the table before left under its name.
  EXPECT_THROW(ShowHeaderInfo(view, list, base / "GONE.DBF"), Error);
  EXPECT_EQ(view.caption, base / "GONE.DBF");
  EXPECT_EQ(view.fills, 4);
  EXPECT_EQ(view.fields.texts, EmptyHeaderFields().texts);
  EXPECT_EQ(view.fields.file_length_colour, kNavy);
}

// The table a scan or run holds open cannot be opened meanwhile: a fill for
// it shows what the scan measured.
TEST(HeaderInfoTest, TheTableInHandShowsWhatTheScanMeasured) {
  testing::TempDir base;
  TableBuilder().WithRecordLength(20).WithRecords(5).WithCount(7).WriteTo(base / "B.DBF");
  FileList list;
  list.AddFileName("B.DBF");
  const TableCheck measured = CheckHeader(base / "B.DBF");
  ASSERT_FALSE(measured.Consistent());
  list.SetMeasured(0, measured);
  list.SetDeletedCount(0, 3);
  list.SetSelectedIndex(0);
  list.SetInHand(0);
  ASSERT_EQ(std::remove((base / "B.DBF").c_str()), 0);  // nothing is read
  RecordedView view;

  ShowHeaderInfo(view, list, base / "B.DBF");
  EXPECT_EQ(view.caption, base / "B.DBF");
  EXPECT_EQ(view.fields.texts[kRecordCountRow], "7");
  EXPECT_EQ(view.fields.file_length_colour, kRed);
  EXPECT_EQ(view.fields.texts[kDeletedCountRow], "не подсчитано");

  // Once it is let go, the table is read again.
  list.SetInHand(-1);
  EXPECT_THROW(ShowHeaderInfo(view, list, base / "B.DBF"), Error);
}

}  // namespace
}  // namespace talvik::ui::common
