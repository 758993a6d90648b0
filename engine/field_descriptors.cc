#include "engine/field_descriptors.h"

#include "engine/dbf_header.h"

namespace talvik {

std::optional<int64_t> RecordLengthFromDescriptors(std::span<const uint8_t> header) {
  int64_t length = 1;
  size_t fields = 0;
  for (size_t at = kDbfHeaderSize; at < header.size(); at += kDescriptorSize) {
    if (header[at] == kDescriptorTerminator) {
      if (fields == 0) return std::nullopt;
      return length;
    }
    if (at + kDescriptorSize > header.size()) return std::nullopt;
    const uint8_t type = header[at + 11];
    int64_t field_length = header[at + 16];
    if (type == 'C') field_length |= int64_t{header[at + 17]} << 8;
    length += field_length;
    ++fields;
  }
  return std::nullopt;
}

std::optional<int64_t> DescriptorTerminatorIn(std::span<const uint8_t> bytes, int64_t first) {
  for (size_t at = 0; at < bytes.size(); at += kDescriptorSize) {
    if (bytes[at] == kDescriptorTerminator) return first + static_cast<int64_t>(at);
  }
  return std::nullopt;
}

}  // namespace talvik
