#pragma once

// What a scan found beyond the header, in words for people: the table's
// structure against the base's data dictionary, the damage the deep check
// found inside its records, and its nearness to the size limit. The same
// words in the file list's tip, the results log and talvik-cli.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/record_scan.h"
#include "engine/structure_check.h"

namespace talvik {

struct FileEntry;
struct TableCheck;

// Before the differences of a structure mismatch.
inline constexpr const char* kStructureMismatchText =
    "структура таблицы не совпадает со словарем базы: ";
inline constexpr const char* kNearSizeLimitText = "таблица близка к пределу размера";
// The 7.x platform misbehaves with tables from about this length on, well
// before the 2 GB limit of the format.
inline constexpr int64_t kNearSizeLimit = INT64_C(1000000000);

// "структура таблицы не совпадает со словарем базы: нет поля SP12; ..."; ""
// unless the verdict is a mismatch.
std::string StructureMismatchText(const DictionaryCheck& check);

// "записи 447-503, байты 32768-36863, по границам блоков 4 КБ (похоже на
// потерянный блок диска): байт 00 или 1A, флаг записи".
std::string DamagedRangeText(const DamagedRange& range);

// "повреждены записи: 57 (1 место)"; "" for an undamaged scan.
std::string DamageSummaryText(const RecordScan& scan);

// Whether the table is long enough for the 7.x platform to misbehave.
bool NearSizeLimit(const TableCheck& measured);

// What packing the table would free: deleted records times record length.
int64_t PackFrees(const FileEntry& entry);

// "таблица близка к пределу размера, упаковка освободит 1234 байт"; "" for a
// table that is not near the limit.
std::string SizeLimitText(const FileEntry& entry);

// Every remark of the last scan on the entry, one line each, for its tip:
// the structure mismatch, the damage summary, the size limit.
std::vector<std::string> FindingLines(const FileEntry& entry);

}  // namespace talvik
