#pragma once

// What counts as a table of a base directory: an entry whose name ends in
// ".DBF" in any case, whatever kind of entry it is. A subdirectory so named
// counts too: the scan lists it and finds it cannot be opened, as any such
// table, and the main window's file list shows it, so that the two never
// disagree.

#include <string_view>

namespace talvik {

bool IsTableName(std::string_view name);

}  // namespace talvik
