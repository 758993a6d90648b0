/*
 * Converts the 32 header bytes to and from DbfHeader and derives a table's measurements from them
 * and the file's length. Measure decodes first, computes the lengths next and has Assess judge the
 * result; RecordsPresent then relies on that verdict.
 */
#include "engine/dbf_header.h"

#include <algorithm>

namespace talvik {
namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would overflow
// the sign bit.
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The first failing test names the problem. The short file comes first because its missing bytes
// are zeros, which would otherwise read as a HeaderLength of 0.
HeaderProblem Assess(const DbfHeader& h, size_t bytes_read, int64_t file_length) {
  if (bytes_read < kDbfHeaderSize || file_length < static_cast<int64_t>(kDbfHeaderSize)) {
    return HeaderProblem::kFileTooShort;
  }
  if (h.HeaderLength < kDbfHeaderSize) return HeaderProblem::kHeaderLengthTooSmall;
  // The descriptors end with 0x0D, which a header of 32 bytes has no room for.
  if (h.HeaderLength == kDbfHeaderSize) return HeaderProblem::kHeaderCutsDescriptors;
  if (h.HeaderLength > file_length) return HeaderProblem::kHeaderBeyondFile;
  if (h.RecordLength == 0) return HeaderProblem::kZeroRecordLength;
  if (h.RecordCount < 0) return HeaderProblem::kNegativeRecordCount;
  if (file_length > kMaxTableLength) return HeaderProblem::kTableTooLarge;
  return HeaderProblem::kNone;
}

}  // namespace

DbfHeader DbfHeader::Decode(const uint8_t (&b)[kDbfHeaderSize]) {
  DbfHeader h;
  h.Version = b[0];
  h.UpdateYear = b[1];
  h.UpdateMonth = b[2];
  h.UpdateDay = b[3];
  h.RecordCount = static_cast<int32_t>(Get32(b + 4));
  h.HeaderLength = Get16(b + 8);
  h.RecordLength = Get16(b + 10);
  std::copy(b + 12, b + 32, h.Reserved.begin());
  return h;
}

void DbfHeader::Encode(uint8_t (&b)[kDbfHeaderSize]) const {
  b[0] = Version;
  b[1] = UpdateYear;
  b[2] = UpdateMonth;
  b[3] = UpdateDay;
  Put32(b + 4, static_cast<uint32_t>(RecordCount));
  Put16(b + 8, HeaderLength);
  Put16(b + 10, RecordLength);
  std::copy(Reserved.begin(), Reserved.end(), b + 12);
}

int64_t ExpectedLengthOf(const DbfHeader& h) {
  return int64_t{h.HeaderLength} + int64_t{h.RecordLength} * int64_t{h.RecordCount} + 1;
}

void TableCheck::Measure(const uint8_t (&header)[kDbfHeaderSize], size_t bytes_read,
                         int64_t file_length) {
  Header = DbfHeader::Decode(header);
  FileLength = file_length;
  ExpectedLength = ExpectedLengthOf(Header);
  // With a header of 65, records of 20 and a file of 266, 201 / 20 gives 10: the division drops
  // the end mark. With records of 1 byte the mark counts as one more record.
  ActualRecordCount =
      Header.RecordLength == 0 ? 0 : (FileLength - Header.HeaderLength) / Header.RecordLength;
  Problem = Assess(Header, bytes_read, file_length);
  DescriptorsDisagree = false;
  EndMarkPresent = true;
}

int64_t TableCheck::RecordsPresent() const {
  if (!Trusted()) return 0;
  // Trusted() has ruled out a negative RecordCount, which would put clamp's upper bound below its
  // lower one.
  return std::clamp<int64_t>(ActualRecordCount, 0, Header.RecordCount);
}

}  // namespace talvik
