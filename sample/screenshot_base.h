#pragma once

// The base the screenshot programs of both toolkits photograph: six tables
// that show every mark of the file list (sound, a wrong record count, no
// end-of-file mark, many deleted records, a few, a Cyrillic name).

#include <string>

namespace talvik::sample {

// Writes the tables, each at `prefix` followed by its name (`prefix` is the
// directory and its separator).
void WriteScreenshotBase(const std::string& prefix);

}  // namespace talvik::sample
