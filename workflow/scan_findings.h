#pragma once

// What a check found across the base, as values: each front end puts it in
// its own words. The lines that say what to do name the desktop program's
// buttons there and talvik-cli's commands in a terminal (SummaryAdvice);
// the others read alike in both.

#include <cstdint>
#include <string>
#include <string_view>

namespace talvik {

struct ScanFindings {
  bool header_fault = false;   // a header disagrees with its file
  bool fragmentation = false;  // more deleted records than the threshold
  bool mismatch = false;       // a structure differs from the dictionary
  bool damage = false;         // the deep check found damaged records
  bool faulty_index = false;   // an index is damaged or stale
  // The deep check could not recompute these keys (expressions of another
  // form).
  int64_t keys_not_recomputed = 0;
  bool near_limit = false;  // a table near the platform's size limit
  bool too_large = false;   // a table past the format's 2 GB
  int unchecked = 0;        // tables that could not be checked
  bool dictionary_unreadable = false;

  bool Any() const {
    return header_fault || fragmentation || mismatch || damage || faulty_index ||
           keys_not_recomputed > 0 || near_limit || too_large || unchecked > 0 ||
           dictionary_unreadable;
  }
};

// The lines that tell what to do, each with its own line breaks ("\r").
struct SummaryAdvice {
  std::string header_fault;   // ends with "\r"
  std::string fragmentation;  // ends without
  std::string faulty_index;
};

// The desktop program's: press a button.
inline constexpr const char* kHeaderFaultSummary =
    "Обнаружены файлы с нарушениями\rв структуре заголовка!\rНажмите кнопку \"Исправить "
    "файлы\"\r";
inline constexpr const char* kFragmentationSummary =
    "Обнаружены файлы с фрагментацией\rНажмите кнопку \"Упаковать файлы\"";
inline constexpr const char* kIndexSummary =
    "Обнаружены поврежденные или устаревшие индексы (.CDX):\rнажмите кнопку \"Исправить "
    "файлы\"";
SummaryAdvice ButtonAdvice();

// The lines that read alike everywhere.
inline constexpr const char* kStructureMismatchSummary =
    "Обнаружены таблицы, не совпадающие со словарем базы";
inline constexpr const char* kDamageSummary =
    "Обнаружены поврежденные записи: подробности в журнале";
// Before their count.
inline constexpr const char* kKeysNotRecomputedSummary =
    "Ключей индексов не сверено (выражения другого вида): ";
inline constexpr const char* kNearSizeLimitSummary =
    "Обнаружены таблицы, близкие к пределу размера: упакуйте их";
inline constexpr const char* kTooLargeSummary =
    "Обнаружены файлы длиннее 2 ГБ:\rих нельзя исправить или упаковать";
// Before their count.
inline constexpr const char* kUncheckedSummary = "Не удалось проверить файлов: ";
inline constexpr const char* kDictionaryUnreadableSummary =
    "Словарь базы 1Cv7.DD не прочитан:\rструктура таблиц не сверялась";

// The summary of `findings` with `advice`, "\r" between lines: the header
// advice, the fragmentation advice, then one line for each other finding;
// "" when nothing was found.
std::string SummaryText(const ScanFindings& findings, const SummaryAdvice& advice);

}  // namespace talvik
