// Kills `talvik-cli pack --yes` (or `repair --yes`) with SIGKILL at random
// moments over the whole span of its work, many times, and after each kill
// checks the table under its own name:
//   pack:   byte for byte the original or the packed result, and one more
//           `pack --yes` of the base finishes the job whatever was left over;
//   repair: the original, the repaired result, or a table between the two
//           repair steps (count corrected, length not yet) that one more
//           `repair --yes` turns into exactly the repaired result. An in-place
//           repair cannot change the header and the length in one step; what
//           matters is that no whole record is ever lost.
//
//   crash_driver --cli PATH --operation pack|repair [--kills N] [--megabytes M] [--seed S]

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sample/dbf_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using talvik::sample::ReadFile;
using talvik::sample::TableBuilder;

constexpr const char* kTable = "SC1234.DBF";
constexpr const char* kCopy = "$$$$$$$$.DBF";

struct Options {
  std::string cli;
  std::string operation;
  int kills = 200;
  int megabytes = 24;
  unsigned seed = 1;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "crash_driver: %s\n", what.c_str());
  std::exit(1);
}

// Starts the CLI on `dir` with its output thrown away; returns its pid.
pid_t Start(const Options& o, const fs::path& dir, const std::string& operation) {
  pid_t pid = ::fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(o.cli.c_str(), o.cli.c_str(), operation.c_str(), "--yes", dir.c_str(), nullptr);
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunToEnd(const Options& o, const fs::path& dir, const std::string& operation) {
  return Wait(Start(o, dir, operation));
}

void Fresh(const fs::path& dir, const std::string& table) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  talvik::sample::WriteFile((dir / kTable).string(), table);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--cli")
      o.cli = value;
    else if (name == "--operation")
      o.operation = value;
    else if (name == "--kills")
      o.kills = std::atoi(value.c_str());
    else if (name == "--megabytes")
      o.megabytes = std::atoi(value.c_str());
    else if (name == "--seed")
      o.seed = static_cast<unsigned>(std::atoi(value.c_str()));
    else
      Fail("unknown option " + name);
  }
  if (o.cli.empty() || (o.operation != "pack" && o.operation != "repair")) {
    Fail("usage: crash_driver --cli PATH --operation pack|repair [--kills N] [--megabytes M]");
  }

  // A table of the given size: for packing, one record in ten deleted; for
  // repair, a count two too high and stray bytes after the mark, so that the
  // repair rewrites the header and cuts the file.
  TableBuilder builder;
  builder.WithRecordLength(200).WithRecords(int64_t{o.megabytes} * 1024 * 1024 / 200);
  if (o.operation == "pack") {
    builder.WithEveryDeleted(10);
  } else {
    builder.WithCount(static_cast<int32_t>(int64_t{o.megabytes} * 1024 * 1024 / 200 + 2))
        .WithTail("stray bytes");
  }
  const std::string original = builder.Bytes();
  // Where the last whole record ends: nothing before it but the record count
  // may ever change.
  const size_t records_end = static_cast<size_t>(builder.header_length()) +
                             static_cast<size_t>(builder.record_length()) *
                                 static_cast<size_t>(int64_t{o.megabytes} * 1024 * 1024 / 200);

  // A kill is not a power cut: the base may live in memory, where flushing
  // costs nothing and many more kills fit in the time.
  std::string pattern =
      fs::exists("/dev/shm") ? "/dev/shm/talvik-crash-XXXXXX" : "/tmp/talvik-crash-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp failed");
  const fs::path root = pattern;
  const fs::path dir = root / "base";

  // The complete result and how long a run takes, uninterrupted.
  Fresh(dir, original);
  const auto started = Clock::now();
  const int code = RunToEnd(o, dir, o.operation);
  const auto span = Clock::now() - started;
  const std::string result = ReadFile((dir / kTable).string());
  if (code != 0 || result == original) Fail("the uninterrupted run did not change the table");

  std::mt19937_64 random(o.seed);
  std::uniform_int_distribution<int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 11 / 10);
  int as_original = 0, as_result = 0, in_between = 0, leftovers = 0, complete_copies = 0;
  for (int kill = 0; kill < o.kills; ++kill) {
    Fresh(dir, original);
    const pid_t pid = Start(o, dir, o.operation);
    ::usleep(static_cast<useconds_t>(moment(random)));
    ::kill(pid, SIGKILL);
    Wait(pid);

    const std::string after = ReadFile((dir / kTable).string());
    const bool leftover = fs::exists(dir / kCopy);
    leftovers += leftover;
    if (leftover && ReadFile((dir / kCopy).string()).substr(0, 32).find_first_not_of('\0') !=
                        std::string::npos) {
      // Killed after the copy got its real header and before the rename: the
      // copy is complete and the table untouched. The next pack refuses to
      // replace a file with a header, so the user moves it away, as the
      // README says, and packs again.
      if (after != original || ReadFile((dir / kCopy).string()) != result) {
        Fail("kill " + std::to_string(kill) +
             ": a copy with a header that is not the complete result");
      }
      ++complete_copies;
      fs::remove(dir / kCopy);
    }
    if (after == original) {
      ++as_original;
    } else if (after == result) {
      ++as_result;
    } else if (o.operation == "repair" && after.size() >= records_end &&
               after.compare(32, records_end - 32, original, 32, records_end - 32) == 0) {
      ++in_between;
    } else {
      Fail("kill " + std::to_string(kill) +
           ": the table is neither the original nor the packed result");
    }
    // Whatever the kill left, one more run of the same job finishes it.
    // A leftover copy is listed and refused with its line; the run still completes.
    if (RunToEnd(o, dir, o.operation) > 1)
      Fail("kill " + std::to_string(kill) + ": the next run failed");
    if (ReadFile((dir / kTable).string()) != result) {
      Fail("kill " + std::to_string(kill) + ": the next run did not reach the complete result");
    }
    if (fs::exists(dir / kCopy))
      Fail("kill " + std::to_string(kill) + ": a temporary copy outlived the next run");
  }
  fs::remove_all(root);
  std::printf(
      "%s: %d kills over %.1f ms runs: %d original, %d complete, %d between steps; "
      "%d left a temporary copy (%d complete, moved away), each finished by the next run\n",
      o.operation.c_str(), o.kills, std::chrono::duration<double, std::milli>(span).count(),
      as_original, as_result, in_between, leftovers, complete_copies);
  return 0;
}
