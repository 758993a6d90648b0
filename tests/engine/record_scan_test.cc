// The deep check: damage inside the records found at the right records and
// bytes, and nothing written.

#include "engine/record_scan.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tests/engine/table_fixture.h"

namespace talvik {
namespace {

using sample::FieldDef;
using sample::TableBuilder;

const std::vector<FieldDef> kFields = {
    {"ID", 'C', 9, 0}, {"SUM", 'N', 15, 2}, {"DATE", 'D', 8, 0}, {"DESCR", 'C', 40, 0}};
constexpr int64_t kHeader = 32 + 4 * 32 + 1;
constexpr int64_t kRecord = 1 + 9 + 15 + 8 + 40;
constexpr int64_t kSumAt = 10;
constexpr int64_t kDateAt = 25;
constexpr int64_t kDescrAt = 33;

class RecordScanTest : public testing::TableTest {
 protected:
  // A table of `records` sound records, every seventh deleted, with `bytes`
  // written over it at `offset`.
  std::string Damaged(int64_t records, int64_t offset, const std::string& bytes) {
    std::string table =
        TableBuilder().WithFields(kFields).WithRecords(records).WithEveryDeleted(7).Bytes();
    table.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    return PutBytes("SC1.DBF", table);
  }
  static int64_t At(int64_t record, int64_t offset) { return kHeader + record * kRecord + offset; }
};

TEST_F(RecordScanTest, SoundTableHasNoDamageAndCountsDeleted) {
  const std::string path =
      Put("SC1.DBF", TableBuilder().WithFields(kFields).WithRecords(500).WithEveryDeleted(7));
  const RecordScan scan = ScanRecords(Ws(), path);
  EXPECT_EQ(scan.Records, 500);
  EXPECT_EQ(scan.Deleted, CountDeletedRecords(Ws(), path));
  EXPECT_TRUE(scan.FieldsChecked);
  EXPECT_FALSE(scan.Damaged());
  EXPECT_TRUE(scan.Ranges.empty());
}

TEST_F(RecordScanTest, FilledNumbersAndDatesAreSound) {
  const std::vector<FieldDef> fields = {{"ID", 'C', 9, 0},   {"SUM", 'N', 15, 2},
                                        {"DATE", 'D', 8, 0}, {"QTY", 'N', 10, 0},
                                        {"BIG", 'N', 19, 2}, {"ONE", 'N', 3, 1}};
  const std::string path =
      Put("SC1.DBF", TableBuilder().WithFields(fields).WithRecords(3000).WithValues());
  EXPECT_EQ(TableBuilder().WithFields(fields).WithValues().Record(1234).substr(10, 33),
            "        1542.50"
            "20031103"
            "      1542");
  const RecordScan scan = ScanRecords(Ws(), path);
  EXPECT_EQ(scan.Records, 3000);
  EXPECT_FALSE(scan.Damaged()) << scan.Ranges.at(0).FirstRecord;
}

TEST_F(RecordScanTest, ZeroFilledBlockIsFoundAtItsRecords) {
  constexpr int64_t kBlockAt = 8 * kDiskBlock;
  const std::string path = Damaged(2000, kBlockAt, std::string(kDiskBlock, '\0'));
  const std::string before = sample::ReadFile(path);
  const RecordScan scan = ScanRecords(Ws(), path);
  const int64_t first = (kBlockAt - kHeader) / kRecord + 1;
  const int64_t last = (kBlockAt + kDiskBlock - 1 - kHeader) / kRecord + 1;
  EXPECT_EQ(first, 447);
  EXPECT_EQ(last, 503);
  ASSERT_EQ(scan.Ranges.size(), 1u);
  EXPECT_EQ(scan.Ranges[0], (DamagedRange{first, last, kBlockAt, kBlockAt + kDiskBlock,
                                          kBadFlag | kForeignByte | kBadNumber | kBadDate}));
  EXPECT_TRUE(scan.Ranges[0].OnBlockBoundaries());
  EXPECT_EQ(scan.DamagedRecords, last - first + 1);
  EXPECT_EQ(sample::ReadFile(path), before);
}

// A block of another file's bytes is named by the block's own bytes, not by
// the first and last bytes that happen to break a record: the lost-block
// diagnosis holds for them as for zeros.
TEST_F(RecordScanTest, ABlockOfForeignBytesIsFoundOnItsBoundaries) {
  constexpr int64_t kBlockAt = 2 * kDiskBlock;
  std::string text;
  while (text.size() < kDiskBlock) text += "Lorem_ipsum_dolor_sit_amet;";
  text.resize(kDiskBlock);
  for (const std::string& block : {std::string(kDiskBlock, '\xFF'), text}) {
    ResetState();
    EmptyDirectory();
    const std::string path = Damaged(300, kBlockAt, block);
    const RecordScan scan = ScanRecords(Ws(), path);
    ASSERT_EQ(scan.Ranges.size(), 1u);
    EXPECT_EQ(scan.Ranges[0].FirstByte, kBlockAt);
    EXPECT_EQ(scan.Ranges[0].EndByte, kBlockAt + kDiskBlock);
    EXPECT_TRUE(scan.Ranges[0].OnBlockBoundaries());
  }
}

// One record's damage: where it is written, what it is, and which bytes
// the range names.
struct RecordDamage {
  const char* what;
  int64_t offset;  // in record 10
  std::string bytes;
  unsigned kinds;  // 0: not damage
  int64_t first;   // the damaged bytes, within the record
  int64_t end;
};

TEST_F(RecordScanTest, DamageOfOneRecord) {
  const std::vector<RecordDamage> cases = {
      {"a flag byte of another value", 0, "X", kBadFlag, 0, 1},
      {"an end mark in a character field", kDescrAt + 3, "\x1A", kForeignByte, kDescrAt + 3,
       kDescrAt + 4},
      {"a zero byte in the key", 2, std::string(1, '\0'), kForeignByte, 2, 3},
      {"letters in a number", kSumAt, "     12a", kBadNumber, kSumAt, kSumAt + 15},
      {"two points in a number", kSumAt, "    1.2.3", kBadNumber, kSumAt, kSumAt + 15},
      {"a date half blank", kDateAt, "2003    ", kBadDate, kDateAt, kDateAt + 8},
      {"a date with dashes", kDateAt, "03-05-03", kBadDate, kDateAt, kDateAt + 8},
      {"a negative number", kSumAt, "         -12.50", 0, 0, 0},
      {"a date", kDateAt, "20030305", 0, 0, 0},
      {"Cyrillic text", kDescrAt, "\xD1\xF7\xE5\xF2", 0, 0, 0},
  };
  for (const RecordDamage& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Damaged(40, At(9, c.offset), c.bytes);
    const RecordScan scan = ScanRecords(Ws(), path);
    if (c.kinds == 0) {
      EXPECT_FALSE(scan.Damaged());
      continue;
    }
    ASSERT_EQ(scan.Ranges.size(), 1u);
    EXPECT_EQ(scan.Ranges[0], (DamagedRange{10, 10, At(9, c.first), At(9, c.end), c.kinds}));
    EXPECT_FALSE(scan.Ranges[0].OnBlockBoundaries());
  }
}

TEST_F(RecordScanTest, RangesKeptAreBoundedTheRestCounted) {
  std::string table = TableBuilder().WithFields(kFields).WithRecords(400).Bytes();
  for (int64_t record = 0; record < 300; record += 2)
    table[static_cast<size_t>(At(record, 0))] = 'X';
  const std::string path = PutBytes("SC1.DBF", table);
  const RecordScan scan = ScanRecords(Ws(), path);
  EXPECT_EQ(scan.DamagedRecords, 150);
  EXPECT_EQ(scan.Ranges.size(), kMostRangesKept);
  EXPECT_EQ(scan.RangesLeftOut, 150 - static_cast<int64_t>(kMostRangesKept));
  EXPECT_EQ(scan.Ranges.back().FirstRecord, 199);
}

TEST_F(RecordScanTest, WithoutUsableDescriptorsOnlyFlagsAndForeignBytes) {
  // The descriptors add up to 20, the header says 19: numbers are not known.
  std::string table =
      TableBuilder().WithRecordLength(20).WithRecords(19).WithRecordLengthField(19).Bytes();
  const std::string path = PutBytes("ODD.DBF", table);
  const RecordScan scan = ScanRecords(Ws(), path);
  EXPECT_FALSE(scan.FieldsChecked);
}

TEST_F(RecordScanTest, UntrustedHeaderHasNothingToScan) {
  const std::string path = Put("BAD.DBF", TableBuilder().WithRecords(5).WithCount(-1));
  const RecordScan scan = ScanRecords(Ws(), path);
  EXPECT_EQ(scan.Records, 0);
  EXPECT_FALSE(scan.Damaged());
}

TEST(WellFormedFieldTest, NumbersAndDates) {
  const auto number = [](std::string_view text) {
    return IsWellFormedNumber({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  };
  const auto date = [](std::string_view text) {
    return IsWellFormedDate({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  };
  for (const char* good : {"     ", "   12", "-12.50", "  +3. ", "0", ".5", "12   "}) {
    EXPECT_TRUE(number(good)) << good;
  }
  for (const char* bad : {"  - ", " 1 2", "1.2.3", "12e3", "  .  ", "--1", "1-"}) {
    EXPECT_FALSE(number(bad)) << bad;
  }
  for (const char* good : {"        ", "       1", "-1234.50", "   12345.67", "       -0.5",
                           "123456789012.34", " 1234567890123456", "   .5    "}) {
    EXPECT_TRUE(number(good)) << good;
  }
  for (const char* bad : {"     1 2", "1234.5.6", "  12-345", "  --1234", "  1234-.", "   .    ",
                          "     1+2", "  12345 67890", "12.34.56.78"}) {
    EXPECT_FALSE(number(bad)) << bad;
  }
  EXPECT_TRUE(date("20031231"));
  EXPECT_TRUE(date("        "));
  EXPECT_FALSE(date("2003123 "));
  EXPECT_FALSE(date("2003.1.1"));
  // Bytes either side of the digits, and one that is a digit but for its
  // high bit.
  for (const char* bad :
       {"2003/231", "20031:31", "2003123\xB9", "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"}) {
    EXPECT_FALSE(date(bad)) << bad;
  }
}

// The grammar of a number field, written plainly: spaces, a sign, digits
// with at most one point (at least one digit), spaces.
bool PlainNumber(const std::string& text) {
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return true;
  if (text[at] == '-' || text[at] == '+') ++at;
  int digits = 0;
  int points = 0;
  for (; at < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[at])) != 0 || text[at] == '.');
       ++at) {
    (text[at] == '.' ? points : digits) += 1;
  }
  if (text.find_first_not_of(' ', at) != std::string::npos) return false;
  return digits > 0 && points <= 1;
}

TEST(WellFormedFieldTest, NumbersOfEveryWidthAgreeWithThePlainGrammar) {
  // Every text of 8 bytes over these, and texts of 1 to 20 bytes made from
  // them by a fixed rule: the widths that are looked at a word at a time and
  // those that are not.
  const std::string alphabet = " 7.-x";
  const auto check = [](const std::string& text) {
    const bool got =
        IsWellFormedNumber({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    EXPECT_EQ(got, PlainNumber(text)) << "\"" << text << "\"";
    return got == PlainNumber(text);
  };
  std::string text(8, ' ');
  for (int n = 0; n < 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5; ++n) {
    for (int i = 0, k = n; i < 8; ++i, k /= 5)
      text[static_cast<size_t>(i)] = alphabet[static_cast<size_t>(k % 5)];
    if (!check(text)) return;
  }
  uint32_t seed = 1;
  for (int n = 0; n < 200000; ++n) {
    seed = seed * 1103515245 + 12345;
    const size_t width = 1 + (seed >> 16) % 20;
    // Mostly right-aligned numbers, some of them spoilt.
    std::string field(width, ' ');
    const size_t length = (seed >> 8) % (width + 1);
    for (size_t i = width - length; i < width; ++i) {
      seed = seed * 1103515245 + 12345;
      const uint32_t pick = (seed >> 16) % 40;
      field[i] =
          pick < 34 ? static_cast<char>('0' + pick % 10) : alphabet[pick - 34 < 5 ? pick - 34 : 2];
    }
    if (!check(field)) return;
  }
}

}  // namespace
}  // namespace talvik
