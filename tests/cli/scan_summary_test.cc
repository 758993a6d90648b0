// The scan's summary in talvik-cli's words, and the directory it names as a
// word of a command line.

#include "cli/scan_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "workflow/scan_findings.h"

namespace talvik::cli {
namespace {

TEST(ScanSummaryTest, NamesTheCommandInPlaceOfTheButton) {
  const ScanFindings header{.header_fault = true};
  const ScanFindings fragmentation{.fragmentation = true};
  const ScanFindings both{.header_fault = true, .fragmentation = true};
  // A table over the limit adds its own lines but does not suppress the repair advice that
  // header_fault brings.
  const ScanFindings too_large{.header_fault = true, .too_large = true};
  const ScanFindings index{.faulty_index = true, .unchecked = 2};
  struct Case {
    ScanFindings findings;
    std::string expected;
  };
  // Lines are separated by '\r'. The header advice ends with one even when nothing follows; in the
  // combined case that same '\r' separates it from the fragmentation lines.
  const Case cases[] = {
      {header,
       "Обнаружены файлы с нарушениями\rв структуре заголовка!\rЗапустите talvik-cli repair "
       "/b/Base\r"},
      {fragmentation, "Обнаружены файлы с фрагментацией\rЗапустите talvik-cli pack /b/Base"},
      {both,
       "Обнаружены файлы с нарушениями\rв структуре заголовка!\rЗапустите talvik-cli repair "
       "/b/Base\rОбнаружены файлы с фрагментацией\rЗапустите talvik-cli pack /b/Base"},
      {too_large,
       "Обнаружены файлы с нарушениями\rв структуре заголовка!\rЗапустите talvik-cli repair "
       "/b/Base\rОбнаружены файлы длиннее 2 ГБ:\rих нельзя исправить или упаковать"},
      {index,
       "Обнаружены поврежденные или устаревшие индексы (.CDX):\rзапустите talvik-cli repair "
       "/b/Base\rНе удалось проверить файлов: 2"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string cli = ScanSummary(c.findings, "/b/Base");
    EXPECT_EQ(cli, c.expected);
    // The first letter is left out so that the search finds the word with a capital or a small
    // one.
    EXPECT_EQ(cli.find("ажмите"), std::string::npos);
    // The desktop program says the same with its buttons.
    const std::string desktop = SummaryText(c.findings, ButtonAdvice());
    EXPECT_EQ(desktop.empty(), cli.empty());
    // Only the wording may differ between the two programs, not the line breaks: with both faults
    // each text has four.
    EXPECT_EQ(std::count(desktop.begin(), desktop.end(), '\r'),
              std::count(cli.begin(), cli.end(), '\r'));
  }
}

// A directory given with its separator is named without it: quoted, "\\"
// before the closing quote would escape it in Windows' command line. A root
// stays whole.
TEST(ScanSummaryTest, TheAdvisedDirectoryEndsWithoutASeparator) {
  const std::string advice = "Обнаружены файлы с фрагментацией\rЗапустите talvik-cli pack ";
  // With fragmentation alone the directory is the last thing in the text, so the expected string
  // is the advice plus the word.
  const ScanFindings pack{.fragmentation = true};
#ifdef _WIN32
  EXPECT_EQ(ScanSummary(pack, "Z:\\My Base\\"), advice + "\"Z:\\My Base\"");
  EXPECT_EQ(ScanSummary(pack, "C:\\"), advice + "C:\\");
#else
  EXPECT_EQ(ScanSummary(pack, "/b/My Base//"), advice + "'/b/My Base'");
  // Dropping the separator here would leave an empty name.
  EXPECT_EQ(ScanSummary(pack, "/"), advice + "/");
#endif
}

TEST(ScanSummaryTest, TheDirectoryIsOneWordOfACommandLine) {
  // Each word has its expected form for both platforms, and a build compares only its own.
  struct Case {
    const char* word;
    const char* posix;
    const char* windows;
  };
  // Within POSIX single quotes a quote has to close the string, stand escaped and open it again,
  // so /it's becomes '/it'\''s'. A backslash forces quotes on POSIX but not on Windows, where it
  // is the separator. A newline comes out as a backslash and an n, which keeps the advice on one
  // line, and an empty word still needs its pair of quotes to count as an argument.
  const Case cases[] = {
      {"/base/Торговля-1.0", "/base/Торговля-1.0", "/base/Торговля-1.0"},
      {".", ".", "."},
      {"C:\\1C\\Base", "'C:\\1C\\Base'", "C:\\1C\\Base"},
      {"/my base", "'/my base'", "\"/my base\""},
      {"/it's", "'/it'\\''s'", "\"/it's\""},
      {"$HOME/a;b", "'$HOME/a;b'", "\"$HOME/a;b\""},
      {"/a\nb", "'/a\\nb'", "\"/a\\nb\""},
      {"-x", "-x", "-x"},
      {"", "''", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
#ifdef _WIN32
    EXPECT_EQ(ShellWord(c.word), c.windows);
#else
    EXPECT_EQ(ShellWord(c.word), c.posix);
#endif
  }
}

}  // namespace
}  // namespace talvik::cli
