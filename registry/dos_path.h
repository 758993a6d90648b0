#pragma once

// Windows paths of a Wine prefix turned into the Linux paths they stand for.
// Each drive letter is a link in the prefix's "dosdevices" folder ("c:" to
// "../drive_c", "z:" to "/"); the rest of the path is looked up below it the
// way Wine does, each part matched without regard to case when no entry has
// exactly that name.

#include <optional>
#include <string>

namespace talvik::registry {

// The Linux directory that the absolute Windows path `windows_path` (such as
// "C:\1C\Base" or "d:/bases/trade") names in the prefix `wine_prefix`, with
// the drive's link resolved, "." and ".." taken away as Windows does, and no
// trailing separator. Nothing when the path has no drive letter (a relative
// or UNC path), the prefix has no such drive, or the path does not lead to an
// existing directory.
std::optional<std::string> TranslateWindowsDirectory(const std::string& wine_prefix,
                                                     const std::string& windows_path);

}  // namespace talvik::registry
