#include "engine/record_scan.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/dbf.h"
#include "engine/field_descriptors.h"
#include "engine/file_io.h"
#include "engine/table_io.h"

namespace talvik {
namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool IsForeign(uint8_t c) { return c == 0x00 || c == EofMark; }

// Whether any of `size` bytes is 0x00 or 0x1A, eight at a time: a word has a
// zero byte exactly when (w - 0x01..01) & ~w has a high bit set.
bool HasForeignByte(const uint8_t* bytes, size_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  constexpr uint64_t kMarks = kOnes * EofMark;
  uint64_t found = 0;
  size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    const uint64_t marks = word ^ kMarks;
    found |= ((word - kOnes) & ~word) | ((marks - kOnes) & ~marks);
  }
  if ((found & kHighs) != 0) return true;
  for (; at < size; ++at) {
    if (IsForeign(bytes[at])) return true;
  }
  return false;
}

// An N or D field of the record.
struct CheckedField {
  size_t offset;
  size_t length;
  char type;
};

// Looks at one record at a time; knows where its N and D fields lie.
class RecordInspector {
 public:
  RecordInspector(size_t record_length, std::vector<CheckedField> fields)
      : record_length_(record_length), fields_(std::move(fields)) {}

  // The damage of the record at `record` apart from its bytes 0x00 and 0x1A
  // (which HasForeignByte looks for a chunk at a time).
  unsigned Quick(const uint8_t* record) const {
    unsigned kinds = record[0] == kLiveFlag || record[0] == kDeletedFlag ? 0 : kBadFlag;
    for (const CheckedField& field : fields_) kinds |= FieldDamage(record, field);
    return kinds;
  }

  // All of the record's damage, and where its damaged bytes begin and end.
  unsigned Full(const uint8_t* record, size_t& first, size_t& end) const {
    first = record_length_;
    end = 0;
    const auto take = [&](size_t from, size_t to) {
      first = std::min(first, from);
      end = std::max(end, to);
    };
    unsigned kinds = 0;
    if (record[0] != kLiveFlag && record[0] != kDeletedFlag) {
      kinds |= kBadFlag;
      take(0, 1);
    }
    for (size_t at = 1; at < record_length_; ++at) {
      if (IsForeign(record[at])) {
        kinds |= kForeignByte;
        take(at, at + 1);
      }
    }
    for (const CheckedField& field : fields_) {
      if (const unsigned damage = FieldDamage(record, field); damage != 0) {
        kinds |= damage;
        // A field with no foreign byte is damaged as a whole.
        if (!std::any_of(record + field.offset, record + field.offset + field.length, IsForeign)) {
          take(field.offset, field.offset + field.length);
        }
      }
    }
    return kinds;
  }

 private:
  static unsigned FieldDamage(const uint8_t* record, const CheckedField& field) {
    const std::span<const uint8_t> bytes(record + field.offset, field.length);
    if (field.type == 'N') return IsWellFormedNumber(bytes) ? 0 : kBadNumber;
    return IsWellFormedDate(bytes) ? 0 : kBadDate;
  }

  size_t record_length_;
  std::vector<CheckedField> fields_;
};

// The N and D fields among `fields`; `record_length` is what they add up
// to, the flag included.
std::vector<CheckedField> CheckedFieldsOf(const std::vector<FieldDescriptor>& fields,
                                          size_t& record_length) {
  std::vector<CheckedField> checked;
  size_t offset = 1;
  for (const FieldDescriptor& field : fields) {
    if (field.Type == 'N' || field.Type == 'D') {
      checked.push_back({offset, static_cast<size_t>(field.Length), field.Type});
    }
    offset += static_cast<size_t>(field.Length);
  }
  record_length = offset;
  return checked;
}

// The N and D fields of a table whose descriptors add up to its record
// length; nothing when they do not.
std::optional<std::vector<CheckedField>> CheckedFieldsOf(const File& table,
                                                         const TableCheck& check) {
  std::vector<uint8_t> header = AllocateBuffer(check.Header.HeaderLength);
  const size_t got = table.ReadAt(0, header.data(), header.size());
  const auto fields = FieldDescriptorsOf(std::span<const uint8_t>(header.data(), got));
  if (!fields) return std::nullopt;
  size_t record_length = 0;
  std::vector<CheckedField> checked = CheckedFieldsOf(*fields, record_length);
  if (record_length != check.Header.RecordLength) return std::nullopt;
  return checked;
}

// Gathers the damaged records into ranges of records that follow one
// another, keeping at most kMostRangesKept of them.
class RangeCollector {
 public:
  explicit RangeCollector(RecordScan& scan) : scan_(scan) {}

  // The damaged record `number` (from 1), its damaged bytes from
  // `first_byte` to `end_byte`.
  void Add(int64_t number, int64_t first_byte, int64_t end_byte, unsigned kinds) {
    ++scan_.DamagedRecords;
    const bool follows = last_ + 1 == number;
    last_ = number;
    if (follows && scan_.RangesLeftOut == 0) {
      DamagedRange& range = scan_.Ranges.back();
      range.LastRecord = number;
      range.EndByte = end_byte;
      range.Kinds |= kinds;
    } else if (follows) {
      // Part of a range already left out.
    } else if (scan_.Ranges.size() == kMostRangesKept) {
      ++scan_.RangesLeftOut;
    } else {
      scan_.Ranges.push_back({number, number, first_byte, end_byte, kinds});
    }
  }

 private:
  RecordScan& scan_;
  int64_t last_ = -1;
};

}  // namespace

unsigned RecordDamage(std::span<const uint8_t> record, const std::vector<FieldDescriptor>& fields) {
  size_t record_length = 0;
  std::vector<CheckedField> checked = CheckedFieldsOf(fields, record_length);
  if (record.size() != record_length) return kBadFlag;
  size_t first = 0;
  size_t end = 0;
  return RecordInspector(record_length, std::move(checked)).Full(record.data(), first, end);
}

bool IsWellFormedNumber(std::span<const uint8_t> field) {
  size_t at = 0;
  const size_t size = field.size();
  while (at < size && field[at] == ' ') ++at;
  if (at == size) return true;
  if (field[at] == '-' || field[at] == '+') ++at;
  size_t digits = 0;
  size_t points = 0;
  for (; at < size && (IsDigit(field[at]) || field[at] == '.'); ++at) {
    if (field[at] == '.') {
      ++points;
    } else {
      ++digits;
    }
  }
  while (at < size && field[at] == ' ') ++at;
  return at == size && digits > 0 && points <= 1;
}

bool IsWellFormedDate(std::span<const uint8_t> field) {
  return std::all_of(field.begin(), field.end(), IsDigit) ||
         std::all_of(field.begin(), field.end(), [](uint8_t c) { return c == ' '; });
}

RecordScan ScanRecords(const WorkingState& state, const std::string& path) {
  const File table = File::OpenExclusive(path, Access::kRead);
  const TableCheck check = MeasureOpenTable(table);
  RecordScan scan;
  if (!check.Trusted()) return scan;
  const auto fields = CheckedFieldsOf(table, check);
  scan.FieldsChecked = fields.has_value();
  const size_t record_length = check.Header.RecordLength;
  const RecordInspector inspector(record_length, fields.value_or(std::vector<CheckedField>{}));
  RangeCollector ranges(scan);
  RecordReader reader(table, check.Header, check.RecordsPresent());
  for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
    const bool foreign = HasForeignByte(chunk.data(), chunk.size());
    for (size_t at = 0; at < chunk.size(); at += record_length, ++scan.Records) {
      const uint8_t* record = chunk.data() + at;
      scan.Deleted += record[0] == kDeletedFlag;
      if (!foreign && inspector.Quick(record) == 0) continue;
      size_t first = 0;
      size_t end = 0;
      const unsigned kinds = inspector.Full(record, first, end);
      if (kinds == 0) continue;
      const int64_t start =
          check.Header.HeaderLength + scan.Records * int64_t{check.Header.RecordLength};
      ranges.Add(scan.Records + 1, start + static_cast<int64_t>(first),
                 start + static_cast<int64_t>(end), kinds);
    }
    state.ReportProgress(reader.bytes_done(), reader.bytes_total());
  }
  return scan;
}

}  // namespace talvik
