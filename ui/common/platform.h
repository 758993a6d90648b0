#pragma once

// What the window rules ask of the platform they are built for. One file per
// platform, chosen by CMake: platform_posix.cc, platform_win32.cc. They also
// hold the platform's side of DefaultDrive and DefaultDirectory
// (application_key.h), RootLength (directory_list.h) and ExplorerCommand
// (confirm_dialog.h).

#include <string>

#include "ui/common/drive_entries.h"

namespace talvik::ui::common {

// Whether the directory list leaves out the entry `name` as hidden: POSIX
// hides the names that begin with "."; Windows none.
bool IsHiddenName(const std::string& name);

// The roots of this user as the system states them (UserDriveRoots cleans
// them). POSIX: $HOME when it is an absolute path, the Wine prefix that Wine
// would use, and /media, /media/$USER and /mnt. Windows: none; its drives
// come from the system itself.
DriveRoots PlatformDriveRoots();

}  // namespace talvik::ui::common
