// bases: the 1C:Enterprise bases registered for the current user.

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "engine/error.h"
#include "engine/names.h"
#include "registry/registered_bases.h"
#include "text/escaping.h"

namespace talvik::cli {

int BasesCommand(Console& console) {
  const RegisteredBases registered = ReadRegisteredBases();
  size_t next_invalid = 0;
  const auto warn_up_to = [&](size_t position) {
    // A value that holds no text is left out, with a line of its own.
    for (; next_invalid < registered.invalid.size() &&
           registered.invalid[next_invalid].position <= position;
         ++next_invalid) {
      console.Err("talvik-cli: " + WithFinalPeriod(EscapeControlCharacters(
                                       registered.invalid[next_invalid].message)));
    }
  };
  for (size_t i = 0; i < registered.bases.size(); ++i) {
    warn_up_to(i);
    const TDBParameters& base = registered.bases[i];
    // Written out like table names: every base stays one line.
    console.Out(EscapeControlCharacters(base.Title) + "\t" + EscapeControlCharacters(base.Path));
  }
  warn_up_to(registered.bases.size());
  return kExitDone;
}

}  // namespace talvik::cli
