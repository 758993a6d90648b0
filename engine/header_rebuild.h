#pragma once

// A destroyed header rebuilt from the base's data dictionary. The 7.x
// platform writes every header in one form, which the dictionary's entry
// for the table fixes byte for byte but for the date and the count:
//
//   0       0x03
//   1..3    date of last update: taken from the file's last write
//   4..7    record count: the whole records the file's length holds
//   8..9    32 + 32 * fields + 1
//   10..11  1 + the fields' lengths
//   12..31  zero, but byte 28: 1 when the dictionary lists indexes
//   32..    a descriptor per field: name, type, zeros where some writers
//           keep the field's offset, length (a long 'C' field's high byte
//           in the decimals byte), decimals; then 0x0D
//
// It is done only when the entry is unambiguous, the descriptors that survive
// in the file agree with it, and the file's records then look like records;
// the old header bytes are kept beside the table first, as NAME.DBF.header,
// so that the change can be undone by hand.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data_dictionary.h"
#include "engine/file_io.h"
#include "engine/working_state.h"

namespace talvik {

inline constexpr const char* kSavedHeaderSuffix = ".header";

struct HeaderRebuild {
  // Why the header cannot be rebuilt; empty when it can.
  std::string Refusal;
  // The new header: the entry's HeaderLength bytes.
  std::vector<uint8_t> Header;
  int64_t RecordCount = 0;
};

// The header the dictionary's `entry` gives the held `table`, or why not:
// the entry is ambiguous (DictionaryTable::Ambiguity); a descriptor or the
// terminator that survives in the file disagrees with it; the file is
// shorter than that header; its records, run to the last slot that looks
// like one (the slots after it are stray bytes), do not end where the file
// or its end mark does; or a record looked at is not sound by the entry's
// fields: every record of a sample from the first sound one (which must lie
// within the first 64 KiB), one around the middle and one at the end.
HeaderRebuild PlanHeaderRebuild(const File& table, const DictionaryTable& entry);

// The header of a table laid out as `entry`, holding `count` records, dated
// `date`.
std::vector<uint8_t> HeaderFromDictionary(const DictionaryTable& entry, int64_t count,
                                          const File::Date& date);

// Writes the plan's header over the held `table` at `path`: first the bytes
// it replaces into PATH.header, created new and flushed (a file already there
// that holds exactly those bytes, left by an attempt cut short, is kept as
// it is; anything else under that name stops the rebuild: TableLeftAsIs,
// saying what to do), then the index is deleted, then the header is written
// and flushed. `ws` learns that the index is gone. A failure puts the old
// bytes back and removes the PATH.header it made; where they cannot be put
// back, PATH.header stays and the error says both (PutBackFailed).
void RebuildHeldHeader(WorkingState& ws, File& table, const std::string& path,
                       const HeaderRebuild& plan);

}  // namespace talvik
