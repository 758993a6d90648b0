#include "engine/table_io.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <new>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/field_descriptors.h"
#include "engine/working_state.h"

namespace talvik {

void WhileReportingDone(const WorkingState& ws, int64_t total, const std::function<void()>& step) {
  // How often the table in hand is reported while the step blocks.
  constexpr std::chrono::milliseconds kReportEvery{10};
  std::future<void> done = std::async(std::launch::async, step);
  while (done.wait_for(kReportEvery) != std::future_status::ready) ws.ReportProgress(total, total);
  done.get();
}

void MeasureOpenTable(const File& table, DbfState& state) {
  uint8_t header[kDbfHeaderSize] = {};
  const size_t read = table.ReadAt(0, header, sizeof header);
  state.Measure(header, read, table.Size());
  if (!state.Trusted() || state.Header.HeaderLength <= kDbfHeaderSize) return;
  std::vector<uint8_t> whole_header = AllocateBuffer(state.Header.HeaderLength);
  const size_t got = table.ReadAt(0, whole_header.data(), whole_header.size());
  const auto from_descriptors =
      RecordLengthFromDescriptors(std::span<const uint8_t>(whole_header.data(), got));
  state.DescriptorsDisagree = from_descriptors && *from_descriptors != state.Header.RecordLength;
  // A table whose length agrees with its header is sound whatever its
  // descriptors say. But cutting an inconsistent table "to the expected
  // length" when its writer disagrees with its own descriptors would destroy
  // real bytes: such a header is not trusted.
  if (state.DescriptorsDisagree && state.FileLength != state.ExpectedLength) {
    state.Problem = HeaderProblem::kDescriptorMismatch;
  }
}

bool RefuseLinkedTable(WorkingState& state, const std::string& path) {
  if (!IsSymbolicLink(path)) return false;
  state.LogLine(path + kLinkedTableLine);
  return true;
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

RecordReader::RecordReader(const File& table, const DbfHeader& header, int64_t count)
    : table_(table),
      record_length_(std::max<int64_t>(1, header.RecordLength)),
      count_(count),
      start_(header.HeaderLength),
      offset_(header.HeaderLength),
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
