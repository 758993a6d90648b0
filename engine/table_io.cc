#include "engine/table_io.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <new>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/field_descriptors.h"
#include "engine/record_scan.h"
#include "engine/working_state.h"

namespace talvik {

void WhileReportingDone(const WorkingState& ws, int64_t total, const std::function<void()>& step) {
  // How often the table in hand is reported while the step blocks.
  constexpr std::chrono::milliseconds kReportEvery{10};
  std::future<void> done = std::async(std::launch::async, step);
  while (done.wait_for(kReportEvery) != std::future_status::ready) ws.ReportProgress(total, total);
  done.get();
}

namespace {

// How far the descriptors' terminator is looked for past a header that holds
// none: as far as the longest header reaches.
constexpr int64_t kDescriptorsReach = 65536 + kDescriptorSize;

// Whether the descriptors' terminator lies inside the header (`header`, its
// first HeaderLength bytes) or cannot be found at all. A terminator found
// only past HeaderLength means the header is cut short: its records would
// begin inside the descriptors.
bool HeaderHoldsDescriptors(const File& table, std::span<const uint8_t> header,
                            int64_t file_length) {
  if (header.size() > kDbfHeaderSize &&
      DescriptorTerminatorIn(header.subspan(kDbfHeaderSize), kDbfHeaderSize)) {
    return true;
  }
  const auto slots = static_cast<int64_t>((header.size() - kDbfHeaderSize + kDescriptorSize - 1) /
                                          kDescriptorSize);
  const int64_t first = static_cast<int64_t>(kDbfHeaderSize) + slots * int64_t{kDescriptorSize};
  const int64_t end = std::min(file_length, kDescriptorsReach);
  if (first >= end) return true;
  std::vector<uint8_t> beyond = AllocateBuffer(static_cast<size_t>(end - first));
  const size_t got = table.ReadAt(first, beyond.data(), beyond.size());
  return !DescriptorTerminatorIn(std::span<const uint8_t>(beyond.data(), got), first);
}

// The size of the area after the descriptors' terminator in which a Visual
// FoxPro table names its database (the backlink).
constexpr int64_t kBacklinkSize = 263;

bool AllZero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Whether the header `header` (its HeaderLength bytes) ends where a header
// may: right after the descriptors' terminator, after a backlink area, or
// after zero padding. A HeaderLength that reaches over other bytes (a
// flipped bit moves it into the records) cannot be trusted. A header whose
// terminator cannot be found is not judged here.
bool HeaderEndsAfterDescriptors(std::span<const uint8_t> header) {
  if (header.size() <= kDbfHeaderSize) return true;
  const auto terminator = DescriptorTerminatorIn(header.subspan(kDbfHeaderSize), kDbfHeaderSize);
  if (!terminator) return true;
  const auto after = header.subspan(static_cast<size_t>(*terminator) + 1);
  if (AllZero(after)) return true;
  return after.size() >= static_cast<size_t>(kBacklinkSize) &&
         AllZero(after.subspan(static_cast<size_t>(kBacklinkSize)));
}

}  // namespace

TableCheck MeasureOpenTable(const File& table) {
  TableCheck state;
  uint8_t header[kDbfHeaderSize] = {};
  const size_t read = table.ReadAt(0, header, sizeof header);
  state.Measure(header, read, table.Size());
  if (!state.Trusted()) return state;
  std::vector<uint8_t> whole_header = AllocateBuffer(state.Header.HeaderLength);
  const size_t got = table.ReadAt(0, whole_header.data(), whole_header.size());
  const std::span<const uint8_t> held(whole_header.data(), got);
  if (!HeaderHoldsDescriptors(table, held, state.FileLength)) {
    state.Problem = HeaderProblem::kHeaderCutsDescriptors;
    return state;
  }
  const auto from_descriptors = RecordLengthFromDescriptors(held);
  state.DescriptorsDisagree = from_descriptors && *from_descriptors != state.Header.RecordLength;
  // A table whose length agrees with its header is sound whatever its
  // descriptors say. But cutting an inconsistent table "to the expected
  // length" when its writer disagrees with its own descriptors would destroy
  // real bytes: such a header is not trusted.
  if (state.DescriptorsDisagree && state.FileLength != state.ExpectedLength) {
    state.Problem = HeaderProblem::kDescriptorMismatch;
    return state;
  }
  // Nor is a HeaderLength that would make records of header bytes, or a
  // header of records, when the length disagrees.
  if (state.FileLength != state.ExpectedLength && !HeaderEndsAfterDescriptors(held)) {
    state.Problem = HeaderProblem::kHeaderOverRecords;
    return state;
  }
  uint8_t last = 0;
  state.EndMarkPresent = table.ReadAt(state.FileLength - 1, &last, 1) == 1 && last == kEofMark;
  if (state.ActualRecordCount > state.Header.RecordCount) {
    // Past the count, the records run to the last slot that looks like one.
    const RecordShape shape(held, state.Header.RecordLength);
    const int64_t record_length = state.Header.RecordLength;
    state.ActualRecordCount =
        state.Header.RecordCount +
        SlotsToLastRecord(table, shape, record_length,
                          state.Header.HeaderLength + state.Header.RecordCount * record_length,
                          state.ActualRecordCount - state.Header.RecordCount);
  }
  return state;
}

int64_t SlotsToLastRecord(const File& table, const RecordShape& shape, int64_t record_length,
                          int64_t first, int64_t slots) {
  const int64_t per_chunk = std::max<int64_t>(1, static_cast<int64_t>(kChunkBytes) / record_length);
  std::unique_ptr<uint8_t[]> buffer;
  while (slots > 0) {
    const int64_t take = std::min(slots, per_chunk);
    const auto bytes = static_cast<size_t>(take * record_length);
    if (!buffer) buffer = AllocateReadBuffer(bytes);
    const int64_t start = first + (slots - take) * record_length;
    if (table.ReadAt(start, buffer.get(), bytes) != bytes) ThrowReadError(table.path());
    for (int64_t slot = take - 1; slot >= 0; --slot) {
      if (shape.LooksLikeRecord(buffer.get() + slot * record_length))
        return slots - take + slot + 1;
    }
    slots -= take;
  }
  return 0;
}

std::string LogRefusal(WorkingState& state, const std::string& path, std::string_view line) {
  const TableLeftAsIs refusal(path, line);
  state.LogLine(refusal.what());
  return refusal.reason();
}

std::string RefuseLinkedTable(WorkingState& state, const std::string& path) {
  if (IsSymbolicLink(path)) return LogRefusal(state, path, kLinkedTableLine);
  if (LinkCount(path) > 1) return LogRefusal(state, path, kHardLinkedTableLine);
  return {};
}

std::vector<uint8_t> AllocateBuffer(size_t size) {
  try {
    return std::vector<uint8_t>(size);
  } catch (const std::bad_alloc&) {
    throw Error("Out of memory");
  }
}

std::unique_ptr<uint8_t[]> AllocateReadBuffer(size_t size) {
  // Not zeroed: the reads that fill it are the first to touch its pages.
  try {
    return std::make_unique_for_overwrite<uint8_t[]>(size);
  } catch (const std::bad_alloc&) {
    throw Error("Out of memory");
  }
}

RecordReader::RecordReader(const File& table, int64_t record_length, int64_t start, int64_t count)
    : table_(table),
      record_length_(std::max<int64_t>(1, record_length)),
      count_(count),
      start_(start),
      offset_(start),
      left_(count) {
  const int64_t per_chunk =
      std::max<int64_t>(1, static_cast<int64_t>(kChunkBytes) / record_length_);
  capacity_ =
      static_cast<size_t>(std::min(per_chunk, std::max<int64_t>(count, 1)) * record_length_);
  buffer_ = AllocateReadBuffer(capacity_);
}

std::span<const uint8_t> RecordReader::Next() {
  if (left_ <= 0) return {};
  const int64_t capacity = static_cast<int64_t>(capacity_) / record_length_;
  const int64_t want = std::min(left_, capacity) * record_length_;
  const size_t got = table_.ReadAt(offset_, buffer_.get(), static_cast<size_t>(want));
  const int64_t whole = static_cast<int64_t>(got) / record_length_;
  if (whole == 0) {
    left_ = 0;
    return {};
  }
  offset_ += whole * record_length_;
  left_ = whole * record_length_ < want ? 0 : left_ - whole;
  return {buffer_.get(), static_cast<size_t>(whole * record_length_)};
}

}  // namespace talvik
