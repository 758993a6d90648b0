/*
 * Puts each fuzz input on disk as a table, in a directory made once per process and emptied before
 * every input, and aborts the process when a check fails.
 */
#include "fuzz/scratch_table.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/working_state.h"
#include "sample/dbf_builder.h"

namespace talvik::fuzz {

const std::string& ScratchDirectory() {
  static const std::string directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvik-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return directory;
}

std::string PrepareTable(WorkingState& state, const uint8_t* data, size_t size) {
  state.SetConfirmHandler([] { return ConfirmAnswer::kContinue; });
  std::error_code ignored;
  // Files left by the previous input, such as an index beside the table, would otherwise carry
  // over into this one.
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory(), ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
  const std::string path = ScratchDirectory() + "FUZZ.DBF";
  sample::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
  return path;
}

std::string ReadBack(const std::string& path) { return sample::ReadFile(path); }

void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

}  // namespace talvik::fuzz
