// bases: the 1C:Enterprise bases registered for the current user.

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/text.h"

#ifdef TALVIK_HAVE_REGISTRY
#include "registry/registered_bases.h"
#endif

namespace talvik::cli {

int BasesCommand([[maybe_unused]] Console& console) {
#ifdef TALVIK_HAVE_REGISTRY
  const RegisteredBases registered = ReadRegisteredBases();
  for (const auto& base : registered.bases) console.Out(base.Title + "\t" + base.Path);
  if (!registered.error.empty()) {
    // The bases read before the reading stopped are listed above.
    console.Err(MessageAsShown(registered.error));
    return kExitError;
  }
#endif
  return kExitDone;
}

}  // namespace talvik::cli
