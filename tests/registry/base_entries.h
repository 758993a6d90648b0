#pragma once

// The registered bases as the tests compare them: what the quick search shows
// and takes of each one.

#include <ostream>
#include <string>
#include <vector>

#include "registry/registered_bases.h"

namespace talvik::testing {

struct Entry {
  std::string path;
  std::string title;
  std::string key;
  bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.path << ", \"" << e.title << "\", " << e.key << "}";
}

inline std::vector<Entry> Entries(const RegisteredBases& found) {
  std::vector<Entry> entries;
  for (const TDBParameters& base : found.bases) {
    entries.push_back({base.Path, base.Title, base.RegistryKey});
  }
  return entries;
}

}  // namespace talvik::testing
