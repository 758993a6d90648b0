#pragma once

// Builds DBF tables for tests, the demo and the benchmark: a sound table by
// default, with verbs that damage it the ways real bases get damaged.
//
//   TableBuilder().WithRecordLength(20).WithRecords(5).WithDeleted({1, 3})
//       .WithoutEofMark().WriteTo(dir / "SC12.DBF");
//
// Records are deterministic: record i starts with its flag (' ' or '*'),
// then its number in decimal, padded with spaces. WithValues() fills the
// number and date fields as well.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace talvik::sample {

struct FieldDef {
  std::string name;  // up to 10 characters
  char type = 'C';
  int length = 10;  // 1..65535; above 255 the high byte goes to `decimals`
  int decimals = 0;
};

class TableBuilder {
 public:
  TableBuilder();

  // Field descriptors; the record length becomes their sum plus the flag.
  TableBuilder& WithFields(std::vector<FieldDef> fields);
  // One character field sized so that records are `length` bytes.
  TableBuilder& WithRecordLength(int length);
  TableBuilder& WithRecords(int64_t count);
  // Deleted records by index, or every `every`-th record (0, every, 2*every...).
  TableBuilder& WithDeleted(std::set<int64_t> indices);
  TableBuilder& WithEveryDeleted(int64_t every);
  // The first byte of record `index` (a live flag other than a space).
  TableBuilder& WithFlag(int64_t index, uint8_t flag);
  // The header's RecordCount, in place of the real number of records.
  TableBuilder& WithCount(int32_t count);
  TableBuilder& WithHeaderLength(uint16_t length);
  TableBuilder& WithRecordLengthField(uint16_t length);
  TableBuilder& WithDate(uint8_t year, uint8_t month, uint8_t day);
  TableBuilder& WithVersion(uint8_t version);
  TableBuilder& WithReserved(uint8_t fill);
  // Byte 28 set to 1, as the 7.x platform writes it for a table with indexes.
  TableBuilder& WithIndexFlag();
  // Each record's N fields hold a number, right-aligned with its decimals,
  // and its D fields a date, both from the record's index; the record's
  // number goes into its first C field.
  TableBuilder& WithValues();
  TableBuilder& WithoutEofMark();
  // Replaces the end mark by another byte (right length, wrong last byte).
  TableBuilder& WithLastByte(uint8_t byte);
  // Bytes after the end mark.
  TableBuilder& WithTail(std::string bytes);

  int record_length() const;
  int header_length() const;
  // The whole table in memory (small tables only).
  std::string Bytes() const;
  // Writes the table, streaming: any size, fixed memory.
  void WriteTo(const std::string& path) const;

  // The bytes of record `index` as this builder writes them.
  std::string Record(int64_t index) const;

 private:
  std::string HeaderBytes() const;
  bool IsDeleted(int64_t index) const;

  std::vector<FieldDef> fields_;
  int64_t records_ = 0;
  std::set<int64_t> deleted_;
  std::vector<std::pair<int64_t, uint8_t>> flags_;
  int64_t every_deleted_ = 0;
  std::optional<int32_t> count_;
  std::optional<uint16_t> header_length_;
  std::optional<uint16_t> record_length_field_;
  uint8_t version_ = 0x03;
  uint8_t year_ = 103, month_ = 3, day_ = 5;
  uint8_t reserved_ = 0;
  bool index_flag_ = false;
  bool values_ = false;
  bool eof_mark_ = true;
  std::optional<uint8_t> last_byte_;
  std::string tail_;
};

// Writes `bytes` as the file `path`.
void WriteFile(const std::string& path, const std::string& bytes);
// The whole file (small files only); empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace talvik::sample
