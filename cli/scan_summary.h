#pragma once

// The scan's summary as talvik-cli words it. The desktop program's summary
// advises pressing its buttons; a terminal has none, so the CLI names its
// own command for the same step instead.

#include <string>
#include <string_view>

#include "workflow/scan_findings.h"

namespace talvik {
struct FileEntry;
}

namespace talvik::cli {

// A table the scan could not check: "NAME\tне проверена: REASON", in the
// words the desktop program logs (UncheckedText).
std::string UncheckedLine(const FileEntry& entry);

// What the check found, in the CLI's words: "Запустите talvik-cli repair
// DIR" for header faults and faulty indexes, "Запустите talvik-cli pack DIR"
// for fragmentation, `directory` quoted for the shell when it needs it;
// the other lines as the desktop program says them.
std::string ScanSummary(const ScanFindings& findings, std::string_view directory);

// `word` as one word of a command line: as it stands when it holds nothing
// the shell would read otherwise, else quoted (single quotes on POSIX,
// double quotes on Windows). Control characters are written out.
std::string ShellWord(std::string_view word);

}  // namespace talvik::cli
