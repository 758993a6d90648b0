// check --json cut short by Ctrl+C: the report says it is not whole. The
// command runs in a child process (a death test) that raises SIGINT itself
// while the scan is in its first table, so the interrupt always comes in the
// middle of the scan.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "cli/commands.h"
#include "cli/console.h"
#include "engine/working_state.h"
#include "sample/dbf_builder.h"
#include "tests/support/temp_dir.h"

namespace talvik::cli {
namespace {

using sample::TableBuilder;
using testing::TempDir;

TEST(CheckInterruptTest, JsonCutShortByCtrlCIsNotComplete) {
  TempDir base;
  for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) {
    TableBuilder().WithRecordLength(10).WithRecords(4).WriteTo(base / name);
  }
  const std::string report = base / "report.json";

  EXPECT_EXIT(
      {
        const int file = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        WorkingState state;
        // Ctrl+C while the first table is counted.
        state.SetProgressListener([](int64_t, int64_t) { std::raise(SIGINT); });
        Console console;
        Arguments arguments;
        arguments.command = Command::kCheck;
        arguments.json = true;
        arguments.target = base.path();
        std::exit(CheckCommand(arguments, console, state));
      },
      ::testing::ExitedWithCode(128 + SIGINT), "Прервано");

  const std::string json = sample::ReadFile(report);
  EXPECT_NE(json.find("\"name\":\"A.DBF\""), std::string::npos) << json;
  EXPECT_EQ(json.find("\"name\":\"B.DBF\""), std::string::npos) << json;
  EXPECT_TRUE(json.ends_with(",\"complete\":false}\n")) << json;
}

}  // namespace
}  // namespace talvik::cli
