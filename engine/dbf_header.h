#pragma once

// The dBASE table as the engine sees it. All integers are little-endian.
//
//   offset  width  field
//        0      1  Version       version byte, never interpreted
//        1      1  UpdateYear    date of last update: year byte as stored
//        2      1  UpdateMonth
//        3      1  UpdateDay
//        4      4  RecordCount   signed
//        8      2  HeaderLength  offset of the first record (descriptors included)
//       10      2  RecordLength  deletion flag included
//       12     20  Reserved
//   32 .. HeaderLength-1         field descriptors, copied as they are
//   HeaderLength ..              RecordCount records of RecordLength bytes
//   last byte                    kEofMark
//
// A record's first byte is its deletion flag: 0x2A marks it deleted, a space
// live. Within RecordCount any other value counts as live too; past it, the
// records run to the last slot that looks like a record (a record's flag, its
// typed fields well formed): the bytes after it are stray (an end mark and
// junk, a zero-filled tail).

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvik {

inline constexpr size_t kDbfHeaderSize = 32;
inline constexpr uint8_t kEofMark = 0x1A;
inline constexpr uint8_t kDeletedFlag = 0x2A;
inline constexpr uint8_t kLiveFlag = 0x20;
// Tables of the data model are shorter than 2 GiB.
inline constexpr int64_t kMaxTableLength = INT64_C(0x7FFFFFFF);

struct DbfHeader {
  uint8_t Version = 0;
  uint8_t UpdateYear = 0;
  uint8_t UpdateMonth = 0;
  uint8_t UpdateDay = 0;
  int32_t RecordCount = 0;
  uint16_t HeaderLength = 0;
  uint16_t RecordLength = 0;
  std::array<uint8_t, 20> Reserved{};

  static DbfHeader Decode(const uint8_t (&bytes)[kDbfHeaderSize]);
  void Encode(uint8_t (&bytes)[kDbfHeaderSize]) const;
  bool operator==(const DbfHeader&) const = default;
};

// Why a header cannot be trusted to describe its file.
enum class HeaderProblem {
  kNone,
  kFileTooShort,           // fewer than 32 bytes
  kHeaderLengthTooSmall,   // HeaderLength below 32
  kHeaderCutsDescriptors,  // HeaderLength does not reach past the descriptors'
                           // 0x0D terminator (32 itself leaves no room for it)
  kHeaderBeyondFile,       // HeaderLength past the end of the file
  kZeroRecordLength,
  kNegativeRecordCount,
  kTableTooLarge,       // 2 GiB or more: outside the data model
  kDescriptorMismatch,  // the length disagrees, and well-formed field descriptors
                        // add up to another RecordLength
  kHeaderOverRecords,   // the length disagrees, and HeaderLength reaches past the
                        // terminator over bytes that are neither zero padding nor a
                        // backlink area: records would be taken for header
};

// What a check of a table found: its header and its measurements, returned
// by value to whoever asked. The lengths are computed in 64 bits, so no
// header value can make them wrap.
struct TableCheck {
  DbfHeader Header;
  int64_t FileLength = 0;
  // HeaderLength + RecordLength * RecordCount + 1 (the 1 is the kEofMark).
  int64_t ExpectedLength = 0;
  // Whole records that the file holds past the header (the mark not
  // subtracted): (FileLength - HeaderLength) / RecordLength, or 0 when
  // RecordLength is 0. Measuring an open table (MeasureOpenTable) then ends
  // the records past RecordCount at the last slot that looks like a record.
  int64_t ActualRecordCount = 0;
  // The file's last byte is the end mark. Measure assumes it; measuring an
  // open table reads it.
  bool EndMarkPresent = true;
  HeaderProblem Problem = HeaderProblem::kNone;
  // Well-formed field descriptors add up to another RecordLength. A remark
  // only, unless the length disagrees too (then Problem says so).
  bool DescriptorsDisagree = false;

  // Fills every field from the first bytes of a file and its length.
  // `bytes_read` of the 32 header bytes came from the file; the rest are zero.
  void Measure(const uint8_t (&header)[kDbfHeaderSize], size_t bytes_read, int64_t file_length);

  bool Trusted() const { return Problem == HeaderProblem::kNone; }
  // The file's length agrees with a trustworthy header, and it ends with the
  // mark.
  bool Consistent() const { return Trusted() && FileLength == ExpectedLength && EndMarkPresent; }
  // Records the file holds whole from HeaderLength on, at most RecordCount.
  int64_t RecordsPresent() const;
};

// Expected length of a table with this header, in 64 bits.
int64_t ExpectedLengthOf(const DbfHeader& header);

}  // namespace talvik
