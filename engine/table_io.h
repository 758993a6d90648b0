#pragma once

// Pieces shared by the engine operations: measuring a held table and
// streaming its records through one fixed buffer.

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dbf.h"
#include "engine/dbf_header.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/working_state.h"

namespace talvik {

// Bytes read or written per system call when records are streamed.
inline constexpr size_t kChunkBytes = size_t{1} << 20;

// Measures `table` from its first 32 bytes and its length, and holds the
// header untrusted when its field descriptors disagree with RecordLength.
TableCheck MeasureOpenTable(const File& table);

class RecordShape;

// Of the `slots` whole slots of `record_length` bytes from offset `first`,
// how many run to the last one that looks like a record (`shape`); the ones
// after it are stray bytes. Read from the end backwards through one buffer,
// so that only the stray slots and the last record are looked at.
int64_t SlotsToLastRecord(const File& table, const RecordShape& shape, int64_t record_length,
                          int64_t first, int64_t slots);

// A buffer of `size` bytes, or "Out of memory".
std::vector<uint8_t> AllocateBuffer(size_t size);
// The same, left uninitialised: for a buffer that reads fill before any use.
std::unique_ptr<uint8_t[]> AllocateReadBuffer(size_t size);

// Deletes the table's index file (IndexFilePath), its name matched without
// regard to case. Called before the table changes, so that no kill can leave
// a changed table beside its old index. One that cannot be deleted: "INDEX:
// TEXT", and the table must not be changed.
void DeleteIndexFileOf(const std::string& table_path);

// Every file beside the table whose name is its index's (IndexFilePath)
// without regard to case, as the platform of the bases matches names, the
// name spelled exactly so first; directories left out. None for a table
// whose own name ends in "CDX". "DIRECTORY: TEXT" when it cannot be listed.
std::vector<std::string> IndexFilesOf(const std::string& table_path);

// A table reached through a symbolic link, or with more than one name (a
// hard link, as a snapshot made with `cp -al` leaves), is neither repaired
// nor packed: changed in place it would change under every name, replaced
// it would split its names. Logs one line for such a table and returns its
// reason (the line after "PATH: "); empty for any other table.
std::string RefuseLinkedTable(WorkingState& state, const std::string& path);

// Logs "PATH" `line` (": " and the reason a table is left as it was) and
// returns the reason.
std::string LogRefusal(WorkingState& state, const std::string& path, std::string_view line);

// Runs `change`, an operation that alters the table at `path`; a table it
// leaves as it was (TableLeftAsIs) is logged as one line and yields
// `left_as_is` with the reason. Any other failure that is not the engine's
// own (a thread that cannot start, memory) becomes an Error naming the table.
template <typename Outcome, typename Change>
TableChange<Outcome> LeftAsIsOr(WorkingState& state, const std::string& path, Outcome left_as_is,
                                Change change);

// Runs `step`, one long blocking call on a file this operation holds (a
// flush, the release of a replaced table), on a helper thread while this
// thread reports the table as done (`total` of `total`) every few
// milliseconds, so that a progress listener can keep the windows alive
// meanwhile; the listener runs on this thread only. Returns when `step`
// has ended, and throws what it threw.
void WhileReportingDone(const WorkingState& ws, int64_t total, const std::function<void()>& step);

// Hands out the first `count` records from `header_length` on, a chunk of
// whole records at a time, through one buffer of about kChunkBytes.
class RecordReader {
 public:
  RecordReader(const File& table, const DbfHeader& header, int64_t count)
      : RecordReader(table, header.RecordLength, header.HeaderLength, count) {}
  // The same for the `count` records of `record_length` bytes from `start`.
  RecordReader(const File& table, int64_t record_length, int64_t start, int64_t count);
  // The next whole records; empty when all were read or the file ends.
  std::span<const uint8_t> Next();
  int64_t bytes_done() const { return offset_ - start_; }
  int64_t bytes_total() const { return record_length_ * count_; }

 private:
  const File& table_;
  int64_t record_length_;
  int64_t count_;
  int64_t start_;
  int64_t offset_;
  int64_t left_;
  size_t capacity_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};

template <typename Outcome, typename Change>
TableChange<Outcome> LeftAsIsOr(WorkingState& state, const std::string& path, Outcome left_as_is,
                                Change change) {
  try {
    return {change(), {}};
  } catch (const TableLeftAsIs& left) {
    state.LogLine(left.what());
    return {left_as_is, left.reason()};
  } catch (const Error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw Error(path + ": Out of memory");
  } catch (const std::exception& failure) {
    throw Error(path + ": " + failure.what());
  }
}

}  // namespace talvik
