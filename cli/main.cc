// talvik-cli: checks, repairs and packs the DBF tables of a base from a
// terminal or a script, through the same workflow as the desktop program.

#include <csignal>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/platform.h"
#include "engine/error.h"
#include "engine/names.h"
#include "engine/working_state.h"
#include "text/escaping.h"

#ifndef TALVIK_VERSION
#define TALVIK_VERSION "0"
#endif

namespace talvik::cli {
namespace {

int Run(const Arguments& arguments) {
  Console console;
  // The one working state of this run, handed to every command.
  WorkingState state;
  try {
    switch (arguments.command) {
      case Command::kCheck:
        return CheckCommand(arguments, console, state);
      case Command::kRepair:
      case Command::kPack:
        return BatchCommand(arguments, console, state);
      case Command::kHeader:
        return HeaderCommand(arguments, console, state);
      case Command::kBases:
        return BasesCommand(console);
      case Command::kHelp:
      case Command::kVersion:
        break;
    }
  } catch (const Error& error) {
    console.Err(WithFinalPeriod(EscapeControlCharacters(error.what())));
  } catch (const std::bad_alloc&) {
    console.Err(WithFinalPeriod("Out of memory"));
  } catch (const std::exception& error) {
    console.Err(WithFinalPeriod(error.what()));
  }
  return kExitError;
}

int RunParsed(const ParseResult& parsed) {
  if (!parsed.error.empty()) {
    Write(Stream::kErr, "talvik-cli: " + parsed.error + "\n\n" + UsageText());
    return kExitUsage;
  }
  switch (parsed.arguments.command) {
    case Command::kHelp:
      Write(Stream::kOut, UsageText());
      return kExitDone;
    case Command::kVersion:
      Write(Stream::kOut, "talvik-cli " TALVIK_VERSION "\n");
      return kExitDone;
    default:
      return Run(parsed.arguments);
  }
}

// Output that did not reach stdout is an error; the work itself went on.
int WithOutputChecked(int exit_code) {
  const std::string failure = StdoutFailure();
  if (failure.empty()) return exit_code;
  Write(Stream::kErr, "talvik-cli: ошибка записи на stdout: " + failure + "\n");
  return exit_code == kExitDone || exit_code == kExitLeftToDo ? kExitError : exit_code;
}

}  // namespace
}  // namespace talvik::cli

int main(int argc, char** argv) {
  using namespace talvik::cli;
#ifdef SIGPIPE
  // A reader that goes away (a pager closed early) must not kill a run in
  // the middle of a table; the run goes on, finishes its tables and then
  // says that its output was lost.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  GuardStandardStreams();
  // Without stdout there is no report of anything done: do nothing.
  if (!StdoutFailure().empty()) return WithOutputChecked(kExitDone);

  return WithOutputChecked(RunParsed(ParseArguments(ProgramArguments(argc, argv))));
}
