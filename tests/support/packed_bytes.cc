/*
 * Rebuilds a table image in memory: it reads the count and the two lengths from the header, copies
 * the records whose first byte is not an asterisk, and puts the new count into the copied header.
 */
#include "tests/support/packed_bytes.h"

#include <cstdint>

namespace talvik::testing {
namespace {

uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Without the cast to uint8_t, a byte of 0x80 or more could be sign-extended and spoil the
  // higher bytes.
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(s[at + i])} << (8 * i);
  return v;
}

uint16_t Get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                               (static_cast<uint8_t>(s[at + 1]) << 8));
}

}  // namespace

std::string PackedBytes(const std::string& bytes) {
  const size_t header_length = Get16(bytes, 8);
  const size_t record_length = Get16(bytes, 10);
  const uint32_t count = Get32(bytes, 4);
  std::string records;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string record = bytes.substr(header_length + i * record_length, record_length);
    if (record[0] == '*') continue;
    records += record;
    ++kept;
  }
  std::string packed = bytes.substr(0, header_length);
  // Lowest byte first: 258 kept records give 02 01 00 00.
  for (size_t i = 0; i < 4; ++i) packed[4 + i] = static_cast<char>((kept >> (8 * i)) & 0xFF);
  return packed + records + '\x1A';
}

}  // namespace talvik::testing
