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

// A header that cannot be trusted, against the dictionary: a repair
// rebuilds it, or why it cannot.
inline constexpr const char* kRebuildableText =
    "заголовок поврежден, его можно восстановить по словарю базы: нажмите кнопку \"Исправить "
    "файлы\"";
inline constexpr const char* kNotRebuildableText =
    "заголовок поврежден, восстановить по словарю базы нельзя: ";

// What the comparison with the dictionary found, in words: the mismatch
// (StructureMismatchText), or whether a destroyed header can be rebuilt;
// "" for a match or no entry.
std::string DictionaryFindingText(const DictionaryCheck& check);

// "записи 447-503, байты 32768-36863, по границам блоков 4 КБ (похоже на
// потерянный блок диска): байт 00 или 1A, флаг записи".
std::string DamagedRangeText(const DamagedRange& range);

// The damaged records by number, each place as its first and last record
// joined by an en dash: "записи 120–181, 300"; and ", и еще мест: N" for the
// places beyond those kept. "" for an undamaged scan.
std::string DamagedRecordsText(const RecordScan& scan);

// What a table the scan could not check says after its name or path:
// "не проверена: Cannot open file ...".
inline constexpr const char* kUncheckedText = "не проверена: ";
std::string UncheckedText(const std::string& reason);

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
// the structure mismatch, the damage summary, a damaged or stale index, the
// size limit.
std::vector<std::string> FindingLines(const FileEntry& entry);

}  // namespace talvik
