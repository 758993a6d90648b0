/*
 * Decides by the name's ending alone, without touching the disk.
 */
#include "workflow/table_names.h"

#include "engine/names.h"

namespace talvik {

bool IsTableName(std::string_view name) { return EndsWithIgnoringCase(name, ".DBF"); }

}  // namespace talvik
