/*
 * Reads field descriptors from a table's header in 32-byte steps. RecordLengthFromDescriptors adds
 * up the lengths FieldDescriptorsOf collects through DescriptorFrom, while DescriptorTerminatorIn
 * looks only at the first byte of each slot.
 */
#include "engine/field_descriptors.h"

#include "engine/dbf_header.h"

namespace talvik {

std::optional<std::vector<FieldDescriptor>> FieldDescriptorsOf(std::span<const uint8_t> header) {
  std::vector<FieldDescriptor> fields;
  for (size_t at = kDbfHeaderSize; at < header.size(); at += kDescriptorSize) {
    if (header[at] == kDescriptorTerminator) {
      if (fields.empty()) return std::nullopt;
      return fields;
    }
    // Checked after the terminator, which may be the header's last byte and needs no full slot
    // behind it.
    if (at + kDescriptorSize > header.size()) return std::nullopt;
    fields.push_back(DescriptorFrom(header.subspan(at, kDescriptorSize)));
  }
  return std::nullopt;
}

FieldDescriptor DescriptorFrom(std::span<const uint8_t> slot) {
  FieldDescriptor field;
  for (size_t i = 0; i < 11 && slot[i] != 0; ++i) field.Name += static_cast<char>(slot[i]);
  field.Type = static_cast<char>(slot[11]);
  field.Length = slot[16];
  if (field.Type == 'C') {
    // Low byte 44 and high byte 1 give 44 + 256 = 300.
    field.Length |= slot[17] << 8;
  } else {
    field.Decimals = slot[17];
  }
  return field;
}

std::optional<int64_t> RecordLengthFromDescriptors(std::span<const uint8_t> header) {
  const auto fields = FieldDescriptorsOf(header);
  if (!fields) return std::nullopt;
  // Starts at 1 for the deletion flag: fields of 10 and 5 make 16.
  int64_t length = 1;
  for (const FieldDescriptor& field : *fields) length += field.Length;
  return length;
}

std::optional<int64_t> DescriptorTerminatorIn(std::span<const uint8_t> bytes, int64_t first) {
  for (size_t at = 0; at < bytes.size(); at += kDescriptorSize) {
    if (bytes[at] == kDescriptorTerminator) return first + static_cast<int64_t>(at);
  }
  return std::nullopt;
}

}  // namespace talvik
