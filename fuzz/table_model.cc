#include "fuzz/table_model.h"

#include <algorithm>

namespace talvik::fuzz {
namespace {

int64_t Byte(const std::string& s, int64_t at) {
  return static_cast<uint8_t>(s.at(static_cast<size_t>(at)));
}

void SetCount(std::string& table, int64_t count) {
  for (int i = 0; i < 4; ++i)
    table.at(static_cast<size_t>(4 + i)) = static_cast<char>((count >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<ModelHeader> TrustedHeader(const std::string& t) {
  const int64_t length = static_cast<int64_t>(t.size());
  if (length < 32) return std::nullopt;
  ModelHeader h;
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(Byte(t, 4 + i)) << (8 * i);
  h.record_count = static_cast<int32_t>(count);
  h.header_length = Byte(t, 8) | (Byte(t, 9) << 8);
  h.record_length = Byte(t, 10) | (Byte(t, 11) << 8);
  if (h.header_length <= 32 || h.header_length > length || h.record_length == 0 ||
      h.record_count < 0) {
    return std::nullopt;
  }
  // The descriptors' 0x0D terminator must lie inside the header: one found
  // only past it (at a 32-byte slot) means the header is cut short.
  int64_t slot = 32;
  while (slot < h.header_length && Byte(t, slot) != 0x0D) slot += 32;
  if (slot >= h.header_length) {
    for (; slot < std::min<int64_t>(length, 65536 + 32); slot += 32) {
      if (Byte(t, slot) == 0x0D) return std::nullopt;
    }
  }
  // Well-formed descriptors (whole 32-byte entries, then 0x0D, inside the
  // header) must add up to the record length, unless the file's length
  // agrees with the header: then they are only a remark.
  const bool length_agrees = length == h.header_length + h.record_length * h.record_count + 1;
  int64_t sum = 1;
  for (int64_t at = 32, fields = 0; at < h.header_length; at += 32, ++fields) {
    if (Byte(t, at) == 0x0D) {
      if (fields > 0 && sum != h.record_length && !length_agrees) return std::nullopt;
      break;
    }
    if (at + 32 > h.header_length) break;
    sum += Byte(t, at + 16) + (Byte(t, at + 11) == 'C' ? Byte(t, at + 17) * 256 : 0);
  }
  return h;
}

bool Consistent(const std::string& t) {
  const auto h = TrustedHeader(t);
  return h &&
         static_cast<int64_t>(t.size()) ==
             h->header_length + h->record_length * h->record_count + 1 &&
         Byte(t, static_cast<int64_t>(t.size()) - 1) == 0x1A;
}

int64_t RecordsHeld(const std::string& t, const ModelHeader& h) {
  const int64_t whole = (static_cast<int64_t>(t.size()) - h.header_length) / h.record_length;
  if (whole <= h.record_count) return whole;
  // Past the count, the records end at the first slot whose flag is not a
  // space or '*'.
  int64_t held = h.record_count;
  while (held < whole) {
    const int64_t flag = Byte(t, h.header_length + held * h.record_length);
    if (flag != ' ' && flag != '*') break;
    ++held;
  }
  return held;
}

int64_t DeletedRecords(const std::string& t) {
  const auto h = TrustedHeader(t);
  if (!h) return 0;
  int64_t deleted = 0;
  for (int64_t i = 0; i < h->record_count; ++i) {
    const int64_t at = h->header_length + i * h->record_length;
    if (at + h->record_length > static_cast<int64_t>(t.size())) break;
    deleted += Byte(t, at) == 0x2A;
  }
  return deleted;
}

std::string Repaired(const std::string& t) {
  const auto h = TrustedHeader(t);
  if (!h || Consistent(t)) return t;
  const int64_t held = RecordsHeld(t, *h);
  const int64_t records_end = h->header_length + held * h->record_length;
  std::string out = t;
  SetCount(out, held);
  const int64_t rest = static_cast<int64_t>(t.size()) - records_end;
  if (rest == 0) out.push_back('\x1A');
  if (rest == 1) out.back() = '\x1A';
  if (rest >= 2) {
    out.resize(static_cast<size_t>(records_end));
    out.push_back('\x1A');
  }
  return out;
}

std::string Packed(const std::string& original) {
  if (!TrustedHeader(original)) return original;
  const std::string t = Repaired(original);
  const auto h = TrustedHeader(t);
  std::string out = t.substr(0, static_cast<size_t>(h->header_length));
  int64_t live = 0;
  for (int64_t i = 0; i < h->record_count; ++i) {
    const std::string record =
        t.substr(static_cast<size_t>(h->header_length + i * h->record_length),
                 static_cast<size_t>(h->record_length));
    if (static_cast<uint8_t>(record[0]) == 0x2A) continue;
    out += record;
    ++live;
  }
  if (live == h->record_count) return t;
  SetCount(out, live);
  out.push_back('\x1A');
  return out;
}

}  // namespace talvik::fuzz
