#pragma once

// The scan's summary as talvik-cli words it. The workflow's summary advises
// pressing the desktop program's buttons; a terminal has none, so the CLI
// names its own command for the same step instead.

#include <string>
#include <string_view>

namespace talvik {
struct FileEntry;
}

namespace talvik::cli {

// A table the scan could not check: "NAME\tне проверена: REASON", in the
// words the desktop program logs (UncheckedText).
std::string UncheckedLine(const FileEntry& entry);

// `summary` (the workflow's, "\r" line breaks) with each of its parts in the
// CLI's words: "Запустите talvik-cli repair DIR" for header faults,
// "Запустите talvik-cli pack DIR" for fragmentation, `directory` quoted for
// the shell when it needs it. Any other text comes back as it is.
std::string ScanSummary(std::string_view summary, std::string_view directory);

// `word` as one word of a command line: as it stands when it holds nothing
// the shell would read otherwise, else quoted (single quotes on POSIX,
// double quotes on Windows). Control characters are written out.
std::string ShellWord(std::string_view word);

}  // namespace talvik::cli
