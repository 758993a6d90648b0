#include "engine/record_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/cdx_check.h"
#include "engine/dbf.h"
#include "engine/field_descriptors.h"
#include "engine/file_io.h"
#include "engine/table_io.h"

namespace talvik {
namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool IsForeign(uint8_t c) { return c == 0x00 || c == kEofMark; }

// The record checks run for every field of every record, so they look at
// eight bytes at a time where they can.
constexpr uint64_t kSpaces = 0x2020202020202020;

uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The byte of `word` (as loaded from memory) at which `mask` has its first
// set bit, counting from the lowest address.
int FirstByte(uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(mask) / 8;
  return std::countl_zero(mask) / 8;
}

// Past the spaces that start [p, end).
const uint8_t* SkipSpaces(const uint8_t* p, const uint8_t* end) {
  for (; end - p >= 8; p += 8) {
    if (const uint64_t other = Load8(p) ^ kSpaces; other != 0) return p + FirstByte(other);
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// The high bit of each byte of `word` that is not a digit: xor with '0'
// leaves 0..9 exactly for digits, and adding 0x76 to the low seven bits of
// each byte then sets its high bit for anything above 9 (no carry crosses a
// byte).
uint64_t NonDigits(uint64_t word) {
  constexpr uint64_t kZeros = 0x3030303030303030;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  constexpr uint64_t kAbove9 = 0x7676767676767676;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const uint64_t x = word ^ kZeros;
  return (((x & kLow7) + kAbove9) | x) & kHighs;
}

// The number after its leading spaces, byte by byte.
bool NumberFrom(const uint8_t* p, const uint8_t* end) {
  if (*p == '-' || *p == '+') ++p;
  const uint8_t* digits = p;
  const uint8_t* point = nullptr;
  for (; p < end; ++p) {
    if (static_cast<unsigned>(*p - '0') < 10u) continue;
    if (*p != '.' || point != nullptr) break;
    point = p;
  }
  if (p - digits - (point != nullptr ? 1 : 0) <= 0) return false;
  return p == end || SkipSpaces(p, end) == end;
}

// The high bit of each byte of `word` that equals the byte in each byte of
// `bytes`, exactly (no carry crosses a byte).
uint64_t BytesEqual(uint64_t word, uint64_t bytes) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const uint64_t x = word ^ bytes;
  return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

// The whole rule of IsRightAlignedNumber, for a word with a sign in it.
bool IsSignedRightAlignedNumber(uint64_t word) {
  constexpr uint64_t kHighs = 0x8080808080808080;
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t spaces = BytesEqual(word, kSpaces);
  if (spaces == kHighs) return true;
  const uint64_t digits = ~NonDigits(word) & kHighs;
  const uint64_t points = BytesEqual(word, kOnes * '.');
  const uint64_t signs = BytesEqual(word, kOnes * '-') | BytesEqual(word, kOnes * '+');
  // The spaces come first: below the first other byte, all of them.
  const int first = FirstByte(~spaces & kHighs);
  const uint64_t below = first == 0 ? 0 : kHighs & (~uint64_t{0} >> (64 - 8 * first));
  const bool ok = (spaces | digits | points | signs) == kHighs && spaces == below &&
                  (signs == 0 || signs == uint64_t{0x80} << (8 * first)) &&
                  (points & (points - 1)) == 0 && digits != 0;
  return ok;
}

// Whether 8 bytes of a number field, `word` as loaded (the first byte
// lowest), are some spaces, a sign, then digits with at most one point: the
// form the 7.x platform writes. False says only "not at a glance". Spaces and
// digits alone, or with one point, are told at once; a sign takes the whole
// rule.
[[gnu::always_inline]] inline bool IsRightAlignedNumber(uint64_t word) {
  constexpr uint64_t kHighs = 0x8080808080808080;
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t spaces = BytesEqual(word, kSpaces);
  const uint64_t body = ~spaces & kHighs;
  if (body == 0) return true;
  // Every space below the first other byte.
  const bool spaces_first = (spaces & ~((body & (~body + 1)) - 1)) == 0;
  const uint64_t others = NonDigits(word) & ~spaces;
  if (others == 0) return spaces_first;
  const uint64_t points = BytesEqual(word, kOnes * '.');
  if (others == points && (points & (points - 1)) == 0) return spaces_first && body != points;
  return IsSignedRightAlignedNumber(word);
}

// A number of 9 to 16 bytes that fills more than its last 8: those are
// digits with at most one point, and the first 8 are right-aligned (the two
// words overlap; a point in both is the same one, or one too many).
bool IsLongRightAlignedNumber(uint64_t first, uint64_t last, ptrdiff_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t last_points = BytesEqual(last, kOnes * '.');
  if ((NonDigits(last) & ~last_points) != 0 || (last_points & (last_points - 1)) != 0) return false;
  if (!IsRightAlignedNumber(first)) return false;
  const uint64_t first_points = BytesEqual(first, kOnes * '.');
  return first_points == 0 || last_points == 0 ||
         FirstByte(first_points) == FirstByte(last_points) + static_cast<int>(size - 8);
}

// A number field: at a glance where it is 8 to 16 bytes and right-aligned
// (the form the 7.x platform writes); byte by byte otherwise.
// Out of the loops' way: NumberAt, inlined into them, keeps only the glance.
[[gnu::noinline]] bool NumberByteByByte(const uint8_t* field, const uint8_t* end) {
  const uint8_t* p = SkipSpaces(field, end);
  return p == end || NumberFrom(p, end);
}

[[gnu::always_inline]] inline bool NumberAt(const uint8_t* field, const uint8_t* end) {
  const ptrdiff_t size = end - field;
  if constexpr (std::endian::native == std::endian::little) {
    if (size >= 8 && size <= 16) {
      const int head = static_cast<int>(size - 8);
      const uint64_t head_mask = head == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * head);
      const uint64_t first = Load8(field);
      const uint64_t last = Load8(end - 8);
      if (((first ^ kSpaces) & head_mask) == 0 && IsRightAlignedNumber(last)) return true;
      if (head > 0 && IsLongRightAlignedNumber(first, last, size)) return true;
    }
  }
  return NumberByteByByte(field, end);
}

bool DateAt(const uint8_t* p, size_t size) {
  if (size == 8) {
    const uint64_t word = Load8(p);
    return word == kSpaces || NonDigits(word) == 0;
  }
  return std::all_of(p, p + size, IsDigit) ||
         std::all_of(p, p + size, [](uint8_t c) { return c == ' '; });
}

// Whether any of `size` bytes is 0x00 or 0x1A. The C library's memchr is
// the fastest search the system has (vector instructions where there are
// any); two of them over a chunk that stays in the cache cost less than one
// pass of our own.
bool HasForeignByte(const uint8_t* bytes, size_t size) {
  return std::memchr(bytes, 0x00, size) != nullptr || std::memchr(bytes, kEofMark, size) != nullptr;
}

// An L field: each byte one of the values a logical field holds, or blank.
bool LogicalAt(const uint8_t* p, size_t size) {
  return std::all_of(p, p + size, [](uint8_t c) {
    switch (c) {
      case ' ':
      case '?':
      case 'Y':
      case 'y':
      case 'N':
      case 'n':
      case 'T':
      case 't':
      case 'F':
      case 'f':
        return true;
      default:
        return false;
    }
  });
}

// How much of a chunk the checks take at a time: well inside the first-
// and second-level caches of any processor the program runs on.
constexpr size_t kPieceBytes = 16 * 1024;

// An N, F, D or L field of the record.
struct CheckedField {
  size_t offset;
  size_t length;
  char type;
};

// Where the damage of a damaged record may begin and end, as offsets in the
// record: the bytes known damaged (a bad flag, a byte 0x00 or 0x1A, a typed
// field not well formed) lie inside it, but the damage may reach on over
// bytes that cannot be told sound or not (a character field's) up to the
// nearest bytes known sound (a record's flag, a well-formed typed field).
// It begins in [start_lo, start_hi] and ends in [end_lo, end_hi]; a start_lo
// below zero reaches into the record before.
struct DamageSpan {
  int64_t start_lo = 0;
  int64_t start_hi = 0;
  int64_t end_lo = 0;
  int64_t end_hi = 0;
};

// Looks at one record at a time; knows where its N, F, D and L fields lie.
class RecordInspector {
 public:
  RecordInspector(size_t record_length, std::vector<CheckedField> fields)
      : record_length_(record_length), fields_(std::move(fields)) {
    for (const CheckedField& field : fields_) {
      last_checked_end_ = std::max(last_checked_end_, field.offset + field.length);
    }
  }

  // Whether the `size` bytes of whole records at `records` look sound, their
  // bytes 0x00 and 0x1A apart (which HasForeignByte looks for); adds the
  // deleted ones to `deleted`. A field at a time down the records, so that
  // each loop does one thing.
  bool Sound(const uint8_t* records, size_t size, int32_t& deleted) const {
    const uint8_t* end = records + size;
    bool sound = true;
    for (const uint8_t* record = records; record < end; record += record_length_) {
      deleted += record[0] == kDeletedFlag;
      sound &= record[0] == kLiveFlag || record[0] == kDeletedFlag;
    }
    for (const CheckedField& field : fields_) {
      const uint8_t* first = records + field.offset;
      if (field.type == 'N' || field.type == 'F') {
        for (const uint8_t* at = first; at < end; at += record_length_) {
          sound &= NumberAt(at, at + field.length);
        }
      } else if (field.type == 'D') {
        for (const uint8_t* at = first; at < end; at += record_length_) {
          sound &= DateAt(at, field.length);
        }
      } else {
        for (const uint8_t* at = first; at < end; at += record_length_) {
          sound &= LogicalAt(at, field.length);
        }
      }
    }
    return sound;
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

  // The span of the damage of a damaged `record` (DamageSpan). The record
  // before it, when there is one, is sound: its flag and typed fields are.
  DamageSpan Span(const uint8_t* record, bool sound_record_before) const {
    struct Part {
      size_t from;
      size_t to;
      bool sound;
    };
    std::vector<Part> parts;
    parts.push_back({0, 1, record[0] == kLiveFlag || record[0] == kDeletedFlag});
    for (size_t at = 1; at < record_length_; ++at) {
      if (IsForeign(record[at])) parts.push_back({at, at + 1, false});
    }
    for (const CheckedField& field : fields_) {
      const uint8_t* bytes = record + field.offset;
      const bool foreign = std::any_of(bytes, bytes + field.length, IsForeign);
      if (FieldDamage(record, field) == 0) {
        parts.push_back({field.offset, field.offset + field.length, true});
      } else if (!foreign) {
        parts.push_back({field.offset, field.offset + field.length, false});
      }
    }
    const Part* first_bad = nullptr;
    const Part* last_bad = nullptr;
    for (const Part& part : parts) {
      if (part.sound) continue;
      if (first_bad == nullptr || part.from < first_bad->from) first_bad = &part;
      if (last_bad == nullptr || part.to > last_bad->to) last_bad = &part;
    }
    DamageSpan span;
    if (first_bad == nullptr) return span;
    span.start_lo = sound_record_before ? static_cast<int64_t>(last_checked_end_) -
                                              static_cast<int64_t>(record_length_)
                                        : 0;
    span.start_hi = static_cast<int64_t>(first_bad->to) - 1;
    span.end_lo = static_cast<int64_t>(last_bad->from) + 1;
    span.end_hi = static_cast<int64_t>(record_length_);
    for (const Part& part : parts) {
      if (!part.sound) continue;
      if (part.to <= first_bad->from) span.start_lo = std::max<int64_t>(span.start_lo, part.to);
      if (part.from >= last_bad->to) span.end_hi = std::min<int64_t>(span.end_hi, part.from);
    }
    return span;
  }

  // Whether a slot looks like a record: its flag byte a record's, each
  // checked field well formed. Bytes 0x00 and 0x1A in other fields are
  // damage within a record, not a sign that the slot is none.
  bool LooksLikeRecord(const uint8_t* record) const {
    if (record[0] != kLiveFlag && record[0] != kDeletedFlag) return false;
    return std::all_of(fields_.begin(), fields_.end(),
                       [&](const CheckedField& field) { return FieldDamage(record, field) == 0; });
  }

 private:
  static unsigned FieldDamage(const uint8_t* record, const CheckedField& field) {
    const uint8_t* bytes = record + field.offset;
    switch (field.type) {
      case 'N':
      case 'F':
        return NumberAt(bytes, bytes + field.length) ? 0 : kBadNumber;
      case 'D':
        return DateAt(bytes, field.length) ? 0 : kBadDate;
      default:
        return LogicalAt(bytes, field.length) ? 0 : kBadLogical;
    }
  }

  size_t record_length_;
  std::vector<CheckedField> fields_;
  // Where the last byte known sound of a sound record ends: its flag, or
  // its last typed field.
  size_t last_checked_end_ = 1;
};

// The N, F, D and L fields among `fields`; `record_length` is what they add
// up to, the flag included.
std::vector<CheckedField> CheckedFieldsOf(const std::vector<FieldDescriptor>& fields,
                                          size_t& record_length) {
  std::vector<CheckedField> checked;
  size_t offset = 1;
  for (const FieldDescriptor& field : fields) {
    if (field.Type == 'N' || field.Type == 'F' || field.Type == 'D' || field.Type == 'L') {
      checked.push_back({offset, static_cast<size_t>(field.Length), field.Type});
    }
    offset += static_cast<size_t>(field.Length);
  }
  record_length = offset;
  return checked;
}

// The checked fields of a table whose descriptors, found in `header` (its
// first HeaderLength bytes), add up to `record_length`; nothing when they
// do not.
std::optional<std::vector<CheckedField>> CheckedFieldsOf(std::span<const uint8_t> header,
                                                         size_t record_length) {
  const auto fields = FieldDescriptorsOf(header);
  if (!fields) return std::nullopt;
  size_t described = 0;
  std::vector<CheckedField> checked = CheckedFieldsOf(*fields, described);
  if (described != record_length) return std::nullopt;
  return checked;
}

std::optional<std::vector<CheckedField>> CheckedFieldsOf(const File& table,
                                                         const TableCheck& check) {
  std::vector<uint8_t> header = AllocateBuffer(check.Header.HeaderLength);
  const size_t got = table.ReadAt(0, header.data(), header.size());
  return CheckedFieldsOf(std::span<const uint8_t>(header.data(), got), check.Header.RecordLength);
}

// Gathers the damaged records into ranges of records that follow one
// another, keeping at most kMostRangesKept of them.
class RangeCollector {
 public:
  explicit RangeCollector(RecordScan& scan) : scan_(scan) {}

  // The damaged record `number` (from 1), its damaged bytes from
  // `first_byte` to `end_byte`, the span its damage may take (`span`, in
  // bytes of the file).
  void Add(int64_t number, int64_t first_byte, int64_t end_byte, unsigned kinds,
           const DamageSpan& span) {
    ++scan_.DamagedRecords;
    const bool follows = last_ + 1 == number;
    last_ = number;
    if (follows && scan_.RangesLeftOut == 0) {
      DamagedRange& range = scan_.Ranges.back();
      range.LastRecord = number;
      range.EndByte = end_byte;
      range.Kinds |= kinds;
      spans_.back().end_lo = span.end_lo;
      spans_.back().end_hi = span.end_hi;
    } else if (follows) {
      // Part of a range already left out.
    } else if (scan_.Ranges.size() == kMostRangesKept) {
      ++scan_.RangesLeftOut;
    } else {
      scan_.Ranges.push_back({number, number, first_byte, end_byte, kinds});
      spans_.push_back(span);
    }
  }

  // A range whose damage may begin and end on disk block boundaries is the
  // lost block itself: its bytes are the block's, wherever the block's
  // bytes could not be told from a record's (another file's text, 0xFF).
  void Finish() {
    for (size_t k = 0; k < scan_.Ranges.size(); ++k) {
      const DamageSpan& span = spans_[k];
      const int64_t start = BoundaryFrom(span.start_lo);
      const int64_t end = BoundaryFrom(span.end_lo);
      if (start <= span.start_hi && end <= span.end_hi && start < end) {
        scan_.Ranges[k].FirstByte = start;
        scan_.Ranges[k].EndByte = end;
      }
    }
  }

 private:
  // The first block boundary at or after `offset`.
  static int64_t BoundaryFrom(int64_t offset) {
    return (std::max<int64_t>(offset, 0) + kDiskBlock - 1) / kDiskBlock * kDiskBlock;
  }

  RecordScan& scan_;
  std::vector<DamageSpan> spans_;
  int64_t last_ = -1;
};

}  // namespace

struct RecordShape::Inspector : RecordInspector {
  using RecordInspector::RecordInspector;
};

RecordShape::RecordShape(std::span<const uint8_t> header, size_t record_length)
    : inspector_(std::make_unique<Inspector>(
          record_length,
          CheckedFieldsOf(header, record_length).value_or(std::vector<CheckedField>{}))) {}

RecordShape::~RecordShape() = default;

bool RecordShape::LooksLikeRecord(const uint8_t* slot) const {
  return inspector_->LooksLikeRecord(slot);
}

unsigned RecordDamage(std::span<const uint8_t> record, const std::vector<FieldDescriptor>& fields) {
  size_t record_length = 0;
  std::vector<CheckedField> checked = CheckedFieldsOf(fields, record_length);
  if (record.size() != record_length) return kBadFlag;
  size_t first = 0;
  size_t end = 0;
  return RecordInspector(record_length, std::move(checked)).Full(record.data(), first, end);
}

bool IsWellFormedNumber(std::span<const uint8_t> field) {
  return NumberAt(field.data(), field.data() + field.size());
}

bool IsWellFormedDate(std::span<const uint8_t> field) { return DateAt(field.data(), field.size()); }

RecordScan ScanRecords(const WorkingState& state, const std::string& path, IndexMatch* index) {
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
  // The chunk is looked at a piece at a time, each small enough to stay in
  // the processor's nearest caches for all the passes over it (the foreign
  // bytes, the flags, each checked field): a pass over the whole chunk would
  // fetch it from the farther caches every time.
  const size_t piece_bytes = std::max<size_t>(1, kPieceBytes / record_length) * record_length;
  for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
    if (index != nullptr && index->WantsFlags()) {
      index->FeedRecords(scan.Records + 1, chunk, record_length);
    }
    for (size_t from = 0; from < chunk.size(); from += piece_bytes) {
      const uint8_t* piece = chunk.data() + from;
      const size_t size = std::min(piece_bytes, chunk.size() - from);
      const bool foreign = HasForeignByte(piece, size);
      const bool sound = inspector.Sound(piece, size, scan.Deleted);
      if (!foreign && sound) {
        scan.Records += static_cast<int64_t>(size / record_length);
        continue;
      }
      // Some record of the piece is damaged: each is looked at in full.
      for (size_t at = 0; at < size; at += record_length, ++scan.Records) {
        size_t first = 0;
        size_t end = 0;
        const unsigned kinds = inspector.Full(piece + at, first, end);
        if (kinds == 0) continue;
        const int64_t start =
            check.Header.HeaderLength + scan.Records * int64_t{check.Header.RecordLength};
        DamageSpan span = inspector.Span(piece + at, scan.Records > 0);
        span.start_lo += start;
        span.start_hi += start;
        span.end_lo += start;
        span.end_hi += start;
        ranges.Add(scan.Records + 1, start + static_cast<int64_t>(first),
                   start + static_cast<int64_t>(end), kinds, span);
      }
    }
    state.ReportProgress(reader.bytes_done(), reader.bytes_total());
  }
  ranges.Finish();
  return scan;
}

}  // namespace talvik
