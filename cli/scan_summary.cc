#include "cli/scan_summary.h"

#include "cli/platform.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "text/escaping.h"
#include "workflow/file_list.h"
#include "workflow/findings_text.h"

namespace talvik::cli {
namespace {

bool IsPlain(char c) {
  if (static_cast<unsigned char>(c) >= 0x80) return true;  // part of a UTF-8 character
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (char plain : std::string_view("_-+.,:/@%=")) {
    if (c == plain) return true;
  }
  return IsPlainInShellWord(c);
}

// The directory of a command the advice suggests, as one word: without the
// separators it ends with (a quoted word ending in "\\" would escape its
// closing quote in Windows' command line), a root kept whole.
std::string DirectoryWord(std::string_view directory) {
  std::string_view trimmed = directory;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == PathSeparator())) {
    trimmed.remove_suffix(1);
  }
  const bool root = trimmed.size() == 1 && (trimmed[0] == '/' || trimmed[0] == PathSeparator());
  const bool drive = trimmed.size() == 2 && trimmed[1] == ':';
  return ShellWord(root || drive ? directory : trimmed);
}

}  // namespace

std::string ShellWord(std::string_view word) {
  const std::string text = EscapeControlCharacters(word);
  // A name whose control characters were written out is never plain: its
  // backslashes are no path separators.
  bool plain = !text.empty() && text.size() == word.size();
  for (char c : text) plain = plain && IsPlain(c);
  if (plain) return text;
  return QuotedShellWord(text);
}

std::string UncheckedLine(const FileEntry& entry) {
  return EscapeControlCharacters(entry.Name) + "\t" +
         UncheckedText(EscapeControlCharacters(entry.CheckError));
}

std::string ScanSummary(const ScanFindings& findings, std::string_view directory) {
  const std::string word = DirectoryWord(directory);
  return SummaryText(
      findings,
      {"Обнаружены файлы с нарушениями\rв структуре заголовка!\rЗапустите talvik-cli repair " +
           word + "\r",
       "Обнаружены файлы с фрагментацией\rЗапустите talvik-cli pack " + word,
       "Обнаружены поврежденные или устаревшие индексы (.CDX):\rзапустите talvik-cli repair " +
           word});
}

}  // namespace talvik::cli
