#pragma once

// What the engine must make of a table, computed in memory from its bytes
// alone, with every index checked: the fuzz targets compare the files the
// engine leaves against it.

#include <cstdint>
#include <optional>
#include <string>

namespace talvik::fuzz {

struct ModelHeader {
  int64_t record_count = 0;
  int64_t header_length = 0;
  int64_t record_length = 0;
};

// The header, when the table's bytes can be trusted to describe it.
std::optional<ModelHeader> TrustedHeader(const std::string& table);

// True when the length agrees with a trusted header and the last byte is the
// end mark.
bool Consistent(const std::string& table);

// The records a trusted table holds: whole records from HeaderLength on,
// those past RecordCount up to the last slot that looks like a record (its
// flag a space or '*', its N, F, D and L fields well formed).
int64_t RecordsHeld(const std::string& table, const ModelHeader& header);

// Records marked 0x2A among those the file holds, at most RecordCount.
int64_t DeletedRecords(const std::string& table);

// The table after a confirmed repair: count set to the records held (past
// the header's count, up to the last slot that looks like a record),
// the end mark added or written, or the stray tail cut. Untrusted: unchanged.
std::string Repaired(const std::string& table);

// The table after a pack with the confirmation accepted.
std::string Packed(const std::string& table);

}  // namespace talvik::fuzz
