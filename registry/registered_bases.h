#pragma once

// The 1C:Enterprise bases registered for the current user, as the quick
// search at start-up offers them. The 7.x platform keeps them in the
// registry under HKEY_CURRENT_USER\Software\1C\1Cv7, sections "Titles",
// "7.5\Titles" and (the platform of version 7.7) "7.7\Titles": one value per
// base, named by the base's directory, with the base's title as its data. On Windows that is the
// registry itself (registered_bases_win32.cc). On Linux the platform runs under Wine, so the
// registry is the user.reg file of the user's Wine prefix, and the
// directories are Windows paths inside that prefix (registered_bases_wine.cc).
//
// Nothing here ever writes to the registry.

#include <string>
#include <vector>

namespace talvik {

// One registered base.
struct TDBParameters {
  // Fills FileMasks, ExtraList and TitleKey from the three given fields.
  TDBParameters(std::string registry_key, std::string path, std::string title);

  std::string Path;                    // the base's directory, a path of this system
  std::string Title;                   // the base's title
  std::string RegistryKey;             // "Software\1C\1Cv7", or with "\7.5" or "\7.7"
  std::vector<std::string> FileMasks;  // "1cv7.md", "1cv7.dd", "*.dbf", "*.txt"
  std::vector<std::string> ExtraList;  // always empty
  std::string TitleKey;                // RegistryKey + "\" + Title
};

// A value of an existing directory whose data is no text.
struct InvalidTitle {
  std::string message;  // "Invalid data type for 'NAME'", NAME the value's name
  size_t position = 0;  // how many of the bases were read before it
  bool operator==(const InvalidTitle&) const = default;
};

struct RegisteredBases {
  // "Titles" first, then "7.5\Titles", then "7.7\Titles", each in the order
  // the registry enumerates its values; only bases whose directory exists,
  // and each directory once: where it is registered again (in another
  // section, written otherwise), the first registration stands.
  std::vector<TDBParameters> bases;
  // The values that hold no text, in the order they were met; the reading
  // goes on past them. The desktop program stops at the first, as the 7.x
  // platform's own reading does, and keeps the bases before it.
  std::vector<InvalidTitle> invalid;
};

// The bases registered for the current user. No such key (on Linux: no
// Wine prefix, no user.reg, a file that cannot be read): no bases and no
// error.
RegisteredBases ReadRegisteredBases();

}  // namespace talvik
