#pragma once

// The field descriptors as a second witness of RecordLength. Each field has
// a 32-byte descriptor after the fixed header; a byte 0x0D ends the list:
//
//   offset in descriptor  width  field
//                      0     11  name, zero-padded
//                     11      1  type ('C', 'N', 'D', 'L', ...)
//                     16      1  length
//                     17      1  decimal count; for a 'C' field, the high
//                                byte of a length above 255 (the 7.x platform
//                                writes long character fields that way)
//
// A record is its deletion flag followed by the fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talvik {

inline constexpr uint8_t kDescriptorTerminator = 0x0D;
inline constexpr size_t kDescriptorSize = 32;

// One field as its descriptor gives it.
struct FieldDescriptor {
  std::string Name;  // up to the first zero byte of the 11
  char Type = 'C';
  int Length = 0;    // the high byte of a long 'C' field counted
  int Decimals = 0;  // 0 for a 'C' field
  bool operator==(const FieldDescriptor&) const = default;
};

// The fields the descriptors in `header` (the table's first bytes, at least
// HeaderLength of them) describe, in order; nothing when they are not well
// formed: at least one whole 32-byte descriptor, then 0x0D, within `header`.
std::optional<std::vector<FieldDescriptor>> FieldDescriptorsOf(std::span<const uint8_t> header);

// The field of one descriptor, `slot` its 32 bytes.
FieldDescriptor DescriptorFrom(std::span<const uint8_t> slot);

// The record length the descriptors in `header` (the table's first
// HeaderLength bytes) add up to, flag included; nothing when they are not
// well formed: at least one whole 32-byte descriptor, then 0x0D, within
// HeaderLength.
std::optional<int64_t> RecordLengthFromDescriptors(std::span<const uint8_t> header);

// The offset of the descriptors' terminator among `bytes`, which start at
// offset `first` of the table (a multiple of 32, at least 32): the first
// 32-byte slot whose first byte is 0x0D; nothing when none of these slots
// begins with it.
std::optional<int64_t> DescriptorTerminatorIn(std::span<const uint8_t> bytes, int64_t first);

}  // namespace talvik
