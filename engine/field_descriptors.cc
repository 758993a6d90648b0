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
    if (at + kDescriptorSize > header.size()) return std::nullopt;
    FieldDescriptor field;
    for (size_t i = 0; i < 11 && header[at + i] != 0; ++i) {
      field.Name += static_cast<char>(header[at + i]);
    }
    field.Type = static_cast<char>(header[at + 11]);
    field.Length = header[at + 16];
    if (field.Type == 'C') {
      field.Length |= header[at + 17] << 8;
    } else {
      field.Decimals = header[at + 17];
    }
    fields.push_back(std::move(field));
  }
  return std::nullopt;
}

std::optional<int64_t> RecordLengthFromDescriptors(std::span<const uint8_t> header) {
  const auto fields = FieldDescriptorsOf(header);
  if (!fields) return std::nullopt;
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
