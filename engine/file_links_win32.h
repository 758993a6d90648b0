#pragma once

// Where a name leads on Windows: the path the file system itself gives an
// open file, and whether a file reached by a name is another than the name
// says (a link, a junction, a Unix link seen through Wine). Private to the
// file layer.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <string>

#include "engine/win32_handles.h"

namespace talvik {

// The path the file system itself gives the file or directory open as
// `handle`, links and junctions resolved, without a trailing separator;
// nothing when the system cannot tell.
std::optional<std::wstring> FinalPathOf(HANDLE handle);

// Opens the file or directory `wide`, links followed, only to look at it:
// whoever holds it, sharing everything.
UniqueHandle OpenToLookAt(const std::wstring& wide);

// The absolute form of `wide`, as the system completes it; empty on failure.
std::wstring FullPathOf(const std::wstring& wide);

// Whether the file open as `handle`, opened by the name `path`, is another
// file than that name stands for: a reparse point (a symbolic link or
// junction of NTFS), or a file that the system finds in another directory
// or under another name (a Unix link seen through Wine, which shows it as a
// plain file). A file reached by its short (8.3) name is its own.
bool ReachesElsewhere(HANDLE handle, const std::string& path);

}  // namespace talvik
