#pragma once

// The deep check of a table: every record it holds read once, in chunks
// through one fixed buffer, and looked at for the signs of damage that the
// header and the length cannot show: a flag byte that is neither a space nor
// '*', a byte 0x00 or 0x1A inside a field (a zero-filled block, a stray end
// mark), a number field (N or F) that is not a number, a date field that is
// neither 8 digits nor blank, a logical field that holds no logical value.
// Nothing is ever written.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/field_descriptors.h"
#include "engine/working_state.h"

namespace talvik {

// What is wrong with a damaged record, as bits of DamagedRange::Kinds.
inline constexpr unsigned kBadFlag = 1;      // the flag byte is neither ' ' nor '*'
inline constexpr unsigned kForeignByte = 2;  // 0x00 or 0x1A inside the record
inline constexpr unsigned kBadNumber = 4;    // an N or F field that is not a number
inline constexpr unsigned kBadDate = 8;      // a D field that is neither 8 digits nor blank
inline constexpr unsigned kBadLogical = 16;  // an L field that is not one of " ?YyNnTtFf"

// The size of a disk block: damage that begins and ends on its multiples is
// the sign of a block the disk lost (written as zeros, or with another
// file's bytes).
inline constexpr int64_t kDiskBlock = 4096;

// Damaged records that follow one another.
struct DamagedRange {
  int64_t FirstRecord = 0;  // numbered from 1
  int64_t LastRecord = 0;
  int64_t FirstByte = 0;  // offset of the first damaged byte in the file
  int64_t EndByte = 0;    // offset just past the last one
  unsigned Kinds = 0;     // kBadFlag, kForeignByte, ... bits

  bool OnBlockBoundaries() const {
    return FirstByte % kDiskBlock == 0 && EndByte % kDiskBlock == 0;
  }
  bool operator==(const DamagedRange&) const = default;
};

struct RecordScan {
  int64_t Records = 0;  // records looked at
  int32_t Deleted = 0;  // of them, marked deleted
  int64_t DamagedRecords = 0;
  // The ranges in file order, at most kMostRangesKept of them; the ones
  // beyond are only counted.
  std::vector<DamagedRange> Ranges;
  int64_t RangesLeftOut = 0;
  // The descriptors gave the fields (they add up to the record length), so
  // number, date and logical fields were looked at too; otherwise only the
  // flag bytes and the bytes 0x00 and 0x1A.
  bool FieldsChecked = false;

  bool Damaged() const { return DamagedRecords > 0; }
};

inline constexpr size_t kMostRangesKept = 100;

// Scans the records of the table at `path` that its header counts and its
// file holds (TableCheck::RecordsPresent), telling `state`'s progress
// listener how far it got. A table whose header cannot be trusted has no
// records to scan. Throws "Cannot open file PATH" as CheckHeader does.
// `index`, when given, is fed the same records (the table's index compared
// in the same pass).
class IndexMatch;
RecordScan ScanRecords(const WorkingState& state, const std::string& path,
                       IndexMatch* index = nullptr);

// Whether a slot of a table looks like one of its records: its flag byte a
// space or '*', and each N, F, D and L field well formed by the deep check's
// rules. The fields are those of the descriptors in `header` (the table's
// first HeaderLength bytes) when they add up to `record_length`; otherwise
// only the flag byte is looked at.
class RecordShape {
 public:
  RecordShape(std::span<const uint8_t> header, size_t record_length);
  ~RecordShape();
  RecordShape(const RecordShape&) = delete;
  RecordShape& operator=(const RecordShape&) = delete;

  // `slot` holds record_length bytes.
  bool LooksLikeRecord(const uint8_t* slot) const;

 private:
  struct Inspector;
  std::unique_ptr<Inspector> inspector_;
};

// The damage of one record laid out as `fields` say (kBadFlag, ... bits;
// 0 for a record that looks sound).
unsigned RecordDamage(std::span<const uint8_t> record, const std::vector<FieldDescriptor>& fields);

// Whether `field` is a well-formed N field: blank, or spaces, a sign, digits
// with at most one point, spaces.
bool IsWellFormedNumber(std::span<const uint8_t> field);
// Whether `field` is a well-formed D field: 8 digits, or all blank.
bool IsWellFormedDate(std::span<const uint8_t> field);

}  // namespace talvik
