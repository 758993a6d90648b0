#include "fuzz/table_model.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace talvik::fuzz {
namespace {

int64_t Byte(const std::string& s, int64_t at) {
  return static_cast<uint8_t>(s.at(static_cast<size_t>(at)));
}

bool AllZeroIn(const std::string& s, int64_t from, int64_t to) {
  for (int64_t at = from; at < to; ++at) {
    if (Byte(s, at) != 0) return false;
  }
  return true;
}

// A field's bytes, as the model reads them: an N or F field is blank, or
// spaces, a sign, digits with at most one point, spaces; a D field of 8
// bytes is 8 digits or blank (any other length: all digits or all blank); an
// L field holds " ?YyNnTtFf" alone.
bool NumberField(const std::string& f) {
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i == f.size()) return true;
  if (f[i] == '+' || f[i] == '-') ++i;
  int digits = 0;
  int points = 0;
  for (; i < f.size(); ++i) {
    if (f[i] >= '0' && f[i] <= '9') {
      ++digits;
    } else if (f[i] == '.' && points == 0) {
      ++points;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  while (i < f.size() && f[i] == ' ') ++i;
  return i == f.size();
}

bool DateField(const std::string& f) {
  return std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
         std::all_of(f.begin(), f.end(), [](char c) { return c == ' '; });
}

bool LogicalField(const std::string& f) {
  return std::all_of(f.begin(), f.end(), [](char c) {
    return std::string_view(" ?YyNnTtFf").find(c) != std::string_view::npos;
  });
}

struct ModelField {
  char type;
  int64_t offset;
  int64_t length;
};

// The fields of well-formed descriptors that add up to the record length;
// none otherwise (then only the flag byte tells a record).
std::vector<ModelField> FieldsOf(const std::string& t, const ModelHeader& h) {
  std::vector<ModelField> fields;
  int64_t offset = 1;
  for (int64_t at = 32; at < h.header_length; at += 32) {
    if (Byte(t, at) == 0x0D) {
      if (fields.empty() || offset != h.record_length) return {};
      return fields;
    }
    if (at + 32 > h.header_length) return {};
    const char type = static_cast<char>(Byte(t, at + 11));
    const int64_t length = Byte(t, at + 16) + (type == 'C' ? Byte(t, at + 17) * 256 : 0);
    fields.push_back({type, offset, length});
    offset += length;
  }
  return {};
}

bool LooksLikeRecord(const std::string& t, int64_t at, const std::vector<ModelField>& fields) {
  const int64_t flag = Byte(t, at);
  if (flag != ' ' && flag != '*') return false;
  for (const ModelField& field : fields) {
    const std::string bytes =
        t.substr(static_cast<size_t>(at + field.offset), static_cast<size_t>(field.length));
    if ((field.type == 'N' || field.type == 'F') && !NumberField(bytes)) return false;
    if (field.type == 'D' && !DateField(bytes)) return false;
    if (field.type == 'L' && !LogicalField(bytes)) return false;
  }
  return true;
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
  // When the length disagrees, the header ends right after the terminator,
  // after the 263 bytes of a backlink, or after zeros: a HeaderLength over
  // other bytes would take records for header.
  if (!length_agrees && slot < h.header_length) {
    const int64_t after = slot + 1;
    if (!AllZeroIn(t, after, h.header_length) &&
        !(h.header_length >= after + 263 && AllZeroIn(t, after + 263, h.header_length))) {
      return std::nullopt;
    }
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
  // Past the count, the records run to the last slot that looks like one.
  const std::vector<ModelField> fields = FieldsOf(t, h);
  for (int64_t slot = whole; slot > h.record_count; --slot) {
    if (LooksLikeRecord(t, h.header_length + (slot - 1) * h.record_length, fields)) return slot;
  }
  return h.record_count;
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
