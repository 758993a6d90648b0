#pragma once

// The registered bases where the 7.x platform runs under Wine (POSIX builds
// only, registered_bases_wine.cc): read from a Wine prefix's user.reg.

#include <string>

#include "registry/registered_bases.h"

namespace talvik {

// The bases registered in the Wine prefix `wine_prefix`.
RegisteredBases ReadRegisteredBases(const std::string& wine_prefix);

// The prefix that Wine itself would use for this user: $WINEPREFIX when it is
// set (an absolute path; trailing slashes dropped), otherwise ".wine" in the
// home directory ($HOME, or the user's entry in the password database). ""
// when that is not an existing directory owned by the user, which Wine
// would refuse as well.
std::string WinePrefix();

}  // namespace talvik
