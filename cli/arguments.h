#pragma once

// The command line of talvik-cli:
//
//   talvik-cli check  [--json] [--deep] DIR
//   talvik-cli repair [--yes] [--backup[=COPY]] DIR [TABLE...]
//   talvik-cli pack   [--yes] [--backup[=COPY]] DIR [TABLE...]
//   talvik-cli header FILE
//   talvik-cli bases
//   talvik-cli --help | --version
//
// Options may stand anywhere after the command; "--" ends them. The folder
// of --backup is given only as --backup=COPY: the word after a bare --backup
// is always DIR (or a TABLE), never the folder.

#include <string>
#include <vector>

namespace talvik::cli {

enum class Command { kCheck, kRepair, kPack, kHeader, kBases, kHelp, kVersion };

struct Arguments {
  Command command = Command::kHelp;
  bool json = false;   // check: one JSON object on stdout
  bool deep = false;   // check: every record read and looked at for damage
  bool yes = false;    // repair, pack: the backup question answered "Продолжить"
  std::string target;  // DIR, or FILE for header
  std::vector<std::string> tables;  // repair, pack: the tables to mark
  // repair, pack: a copy of the base is made before the first change, into
  // `backup_target` or, when that is empty, beside the base.
  bool backup = false;
  std::string backup_target;
};

struct ParseResult {
  Arguments arguments;
  // Empty when the command line is good; otherwise what is wrong with it.
  std::string error;
};

// `args` without the program's name.
ParseResult ParseArguments(const std::vector<std::string>& args);

// The help text: usage, options and exit codes.
const char* UsageText();

}  // namespace talvik::cli
