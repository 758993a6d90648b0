// bases: the 1C:Enterprise bases registered for the current user.

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/text.h"

#include "registry/registered_bases.h"

namespace talvik::cli {

int BasesCommand(Console& console) {
  const RegisteredBases registered = ReadRegisteredBases();
  for (const auto& base : registered.bases) console.Out(base.Title + "\t" + base.Path);
  if (!registered.error.empty()) {
    // The bases read before the reading stopped are listed above.
    console.Err(MessageAsShown(registered.error));
    return kExitError;
  }
  return kExitDone;
}

}  // namespace talvik::cli
