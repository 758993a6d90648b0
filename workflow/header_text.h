#pragma once

// A table's header in words for people: the fields the header window and
// talvik-cli's header command show, their labels and how their values are
// written. The same in both.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace talvik {

struct DbfHeader;
struct TableCheck;

// The fields from top to bottom.
enum HeaderRow {
  kVersionRow,
  kUpdateDateRow,
  kHeaderLengthRow,
  kRecordCountRow,
  kRecordLengthRow,
  kFileLengthRow,
  kDeletedCountRow,
  kHeaderRows
};

// Each field's label, in the order of HeaderRow, with the line breaks of the
// header window written "\r\n"; on one line a break reads as a space.
inline constexpr std::array<const char*, kHeaderRows> kHeaderLabels = {
    "Версия DBF-файла",     "Дата последней\r\nмодификации",
    "Размер заголовка",     "Число записей",
    "Размер записи",        "Длина файла",
    "Удаленных\r\nзаписей",
};

// The date of last update: day-month-year, each an unsigned decimal number,
// the year as the byte counts it, from 1900 ("5-3-2003" for 103). A header
// that holds no date (its day or month 0, as in a zeroed header) gives "".
std::string UpdateDateText(const DbfHeader& header);

// The deleted records of a table nobody counted: its header disagrees with
// the file, so its records are not counted (stray bytes, a count off).
inline constexpr const char* kNotCountedText = "не подсчитано";
// The count as a plain decimal number, or kNotCountedText without one.
std::string DeletedCountText(std::optional<int32_t> deleted);

// What each field shows, in the order of HeaderRow: the header as it stands
// (damaged or not) and the table's measured length as plain decimal
// numbers, the date by UpdateDateText, and `deleted` as given.
std::array<std::string, kHeaderRows> HeaderTexts(const TableCheck& dbf, const std::string& deleted);

}  // namespace talvik
