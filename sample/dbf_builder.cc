/*
 * Produces the bytes of a DBF table from settings gathered by chained calls, and holds the file
 * helpers the other builders share. The setters only store values; HeaderBytes() and Record() turn
 * them into bytes when Bytes() or WriteTo() runs, so the order of calls matters only where one
 * replaces what another set. Overrides of the count and lengths change what the header claims,
 * while the layout itself still follows `fields_` and `records_`.
 */
#include "sample/dbf_builder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace talvik::sample {
namespace {

// Paths are UTF-8. Said so explicitly: a plain narrow string would be taken
// in the system's ANSI code page on Windows.
std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void Put16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Keeps the low 32 bits, so a negative count is written in two's complement.
void Put32(std::string& s, size_t at, int64_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TableBuilder::TableBuilder() { WithRecordLength(20); }

TableBuilder& TableBuilder::WithFields(std::vector<FieldDef> fields) {
  fields_ = std::move(fields);
  return *this;
}

// Splits the length into character fields of at most 254 bytes after the flag byte: 300 gives F0
// of 254 and F1 of 45. A length of 1 or less gives no fields. Replaces fields set earlier, as
// WithFields() does.
TableBuilder& TableBuilder::WithRecordLength(int length) {
  std::vector<FieldDef> fields;
  int left = length - 1;
  for (int i = 0; left > 0; ++i) {
    const int part = std::min(left, 254);
    fields.push_back({"F" + std::to_string(i), 'C', part, 0});
    left -= part;
  }
  return WithFields(std::move(fields));
}

TableBuilder& TableBuilder::WithRecords(int64_t count) {
  records_ = count;
  return *this;
}
TableBuilder& TableBuilder::WithDeleted(std::set<int64_t> indices) {
  deleted_ = std::move(indices);
  return *this;
}
TableBuilder& TableBuilder::WithEveryDeleted(int64_t every) {
  every_deleted_ = every;
  return *this;
}
// Calls add up; for the same index the last one wins in Record().
TableBuilder& TableBuilder::WithFlag(int64_t index, uint8_t flag) {
  flags_.emplace_back(index, flag);
  return *this;
}
TableBuilder& TableBuilder::WithCount(int32_t count) {
  count_ = count;
  return *this;
}
// Changes only the number in the header; the descriptors and the first record stay where they are.
TableBuilder& TableBuilder::WithHeaderLength(uint16_t length) {
  header_length_ = length;
  return *this;
}
TableBuilder& TableBuilder::WithRecordLengthField(uint16_t length) {
  record_length_field_ = length;
  return *this;
}
TableBuilder& TableBuilder::WithDate(uint8_t year, uint8_t month, uint8_t day) {
  year_ = year;
  month_ = month;
  day_ = day;
  return *this;
}
TableBuilder& TableBuilder::WithVersion(uint8_t version) {
  version_ = version;
  return *this;
}
TableBuilder& TableBuilder::WithReserved(uint8_t fill) {
  reserved_ = fill;
  return *this;
}

TableBuilder& TableBuilder::WithIndexFlag() {
  index_flag_ = true;
  return *this;
}

TableBuilder& TableBuilder::WithValues() {
  values_ = true;
  return *this;
}

TableBuilder& TableBuilder::WithoutEofMark() {
  eof_mark_ = false;
  return *this;
}
// Has no effect after WithoutEofMark(), which drops the byte altogether.
TableBuilder& TableBuilder::WithLastByte(uint8_t byte) {
  last_byte_ = byte;
  return *this;
}
TableBuilder& TableBuilder::WithTail(std::string bytes) {
  tail_ = std::move(bytes);
  return *this;
}

int TableBuilder::record_length() const {
  int length = 1;
  for (const FieldDef& f : fields_) length += f.length;
  return length;
}

// The fixed part, 32 bytes per field and the closing 0x0D: 65 for one field, 193 for five.
int TableBuilder::header_length() const { return 32 + 32 * static_cast<int>(fields_.size()) + 1; }

// The two ways of deleting add up. Counting starts at index 0, so every third of 40 records makes
// 14 deleted, 0 to 39. The test for zero also keeps the modulo from dividing by it.
bool TableBuilder::IsDeleted(int64_t index) const {
  if (every_deleted_ > 0 && index % every_deleted_ == 0) return true;
  return deleted_.count(index) != 0;
}

std::string TableBuilder::HeaderBytes() const {
  const int length = header_length();
  std::string h(static_cast<size_t>(length), '\0');
  h[0] = static_cast<char>(version_);
  h[1] = static_cast<char>(year_);
  h[2] = static_cast<char>(month_);
  h[3] = static_cast<char>(day_);
  Put32(h, 4, count_ ? *count_ : records_);
  Put16(h, 8, header_length_ ? *header_length_ : length);
  Put16(h, 10, record_length_field_ ? *record_length_field_ : record_length());
  std::fill(h.begin() + 12, h.begin() + 32, static_cast<char>(reserved_));
  // After the fill, which covers byte 28 too and would wipe the flag.
  if (index_flag_) h[28] = 1;
  // Bytes 12-15 of a descriptor (the field's offset for some writers) stay
  // zero, as the 7.x platform leaves them.
  for (size_t i = 0; i < fields_.size(); ++i) {
    const FieldDef& f = fields_[i];
    const size_t at = 32 + 32 * i;
    // At most 10 characters, so the 11th byte stays zero and ends the name.
    std::copy_n(f.name.begin(), std::min<size_t>(f.name.size(), 10),
                h.begin() + static_cast<std::ptrdiff_t>(at));
    h[at + 11] = f.type;
    // A long character field has its high byte where decimals go: 300 is written as 44 and 1.
    const bool long_char = f.type == 'C' && f.length > 255;
    h[at + 16] = static_cast<char>(f.length & 0xFF);
    h[at + 17] = static_cast<char>(long_char ? (f.length >> 8) : f.decimals);
  }
  h[static_cast<size_t>(length) - 1] = '\x0D';
  return h;
}

std::string TableBuilder::Record(int64_t index) const {
  std::string r(static_cast<size_t>(record_length()), ' ');
  r[0] = IsDeleted(index) ? '*' : ' ';
  // Comes after the deletion flag and overrides it, so a record in `deleted_` can still carry
  // another first byte.
  for (const auto& [at, flag] : flags_) {
    if (at == index) r[0] = static_cast<char>(flag);
  }
  const std::string number = std::to_string(index);
  if (!values_) {
    // Cut to the room behind the flag: record 1234 in a 3-byte record shows "12".
    std::copy_n(number.begin(), std::min(number.size(), r.size() - 1), r.begin() + 1);
    return r;
  }
  size_t at = 1;
  bool numbered = false;
  for (const FieldDef& f : fields_) {
    const auto length = static_cast<size_t>(f.length);
    std::string value;
    if (f.type == 'N') {
      // index * 1.25 with the field's decimals, or its integer part.
      const int64_t hundredths = index * 125;
      value = std::to_string(hundredths / 100);
      if (f.decimals > 0) {
        std::string fraction = std::to_string(hundredths % 100);
        if (fraction.size() < 2) fraction.insert(0, "0");
        fraction.resize(static_cast<size_t>(f.decimals), '0');
        value += "." + fraction;
      }
      if (value.size() <= length) value.insert(0, length - value.size(), ' ');
    } else if (f.type == 'D') {
      char date[16];
      // Days stop at 28, so the date exists in February too: index 13 gives 20030214.
      std::snprintf(date, sizeof date, "2003%02d%02d", static_cast<int>(1 + index % 12),
                    static_cast<int>(1 + index % 28));
      value = date;
    } else if (f.type == 'C' && !numbered) {
      value = number;
      // Later character fields stay blank.
      numbered = true;
    }
    // A value wider than its field is left out rather than cut, and the field stays blank.
    if (value.size() <= length)
      std::copy(value.begin(), value.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
    at += length;
  }
  return r;
}

// Must give the same bytes as WriteTo(), which repeats these steps in chunks.
std::string TableBuilder::Bytes() const {
  std::ostringstream out;
  out << HeaderBytes();
  for (int64_t i = 0; i < records_; ++i) out << Record(i);
  std::string s = out.str();
  if (eof_mark_) s.push_back(last_byte_ ? static_cast<char>(*last_byte_) : '\x1A');
  return s + tail_;
}

void TableBuilder::WriteTo(const std::string& path) const {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << HeaderBytes();
  std::string chunk;
  for (int64_t i = 0; i < records_; ++i) {
    chunk += Record(i);
    // Records are gathered into blocks of about 1 MiB, so memory does not grow with the table.
    if (chunk.size() >= (1u << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
  if (eof_mark_) out.put(last_byte_ ? static_cast<char>(*last_byte_) : '\x1A');
  out << tail_;
  // A failed write leaves the stream in a failed state, so this one check also catches errors from
  // the writes above.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  // Also catches a file that could not be opened.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary | std::ios::ate);
  if (!in) return {};
  // Opened at its end, so the position is the size; a failed tellg() gives -1, taken as 0.
  std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Keeps only what was read, should the file have become shorter since.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

}  // namespace talvik::sample
