/*
 * Turns the words of the command line into a command with its options and operands, or into an
 * error text, and holds the help text. The first word is settled before the rest, because which
 * options are accepted depends on the command. A loop then sorts the remaining words into options
 * and operands, and a switch checks how many operands the command takes before they are split into
 * target and tables. Nothing here prints or looks at the disk, so a directory that does not exist
 * still parses.
 */
#include "cli/arguments.h"

#include <optional>
#include <string_view>

namespace talvik::cli {
namespace {

// The match is exact, case included. Help and version have no word here, so "help" without dashes
// is an unknown command.
std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "check") return Command::kCheck;
  if (name == "repair") return Command::kRepair;
  if (name == "pack") return Command::kPack;
  if (name == "header") return Command::kHeader;
  if (name == "bases") return Command::kBases;
  return std::nullopt;
}

// The arguments keep their defaults, so `command` reads kHelp even on a failure: callers must look
// at `error` first.
ParseResult Fail(std::string message) {
  ParseResult result;
  result.error = std::move(message);
  return result;
}

ParseResult Only(Command command) {
  ParseResult result;
  result.arguments.command = command;
  return result;
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& args) {
  if (args.empty()) return Fail("не указана команда");
  const std::string& first = args[0];
  // --version counts only as the first word: "check --version DIR" ends in the unknown-parameter
  // error below, while --help is also taken after a command.
  if (first == "--help" || first == "-h") return Only(Command::kHelp);
  if (first == "--version") return Only(Command::kVersion);
  const std::optional<Command> command = CommandNamed(first);
  if (!command) return Fail("неизвестная команда: " + first);

  Arguments result;
  result.command = *command;
  std::vector<std::string> operands;
  bool options_ended = false;
  // Only these two commands take --yes and --backup; for the others both fall through to the error
  // at the end of the chain.
  const bool changes = *command == Command::kRepair || *command == Command::kPack;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty word is kept as an operand, so that it is refused below instead of being dropped
    // unnoticed.
    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      // Only the first "--" is swallowed: "check -- --" names a directory called "--".
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      // Help returns at once, before operands are counted, but an error in an earlier word still
      // comes first: "check --bad --help" fails.
      return Only(Command::kHelp);
    } else if (arg == "--json" && *command == Command::kCheck) {
      result.json = true;
    } else if (arg == "--deep" && *command == Command::kCheck) {
      result.deep = true;
    } else if (arg == "--yes" && changes) {
      result.yes = true;
    } else if (arg == "--backup" && changes) {
      result.backup = true;
      // The last form given wins: "--backup=X --backup DIR" forgets X and goes back to a copy
      // beside the base.
      result.backup_target.clear();
    } else if (arg.starts_with("--backup=") && changes) {
      result.backup = true;
      result.backup_target = arg.substr(std::string_view("--backup=").size());
      // An empty target means "beside the base", so letting "--backup=" through would quietly put
      // the copy somewhere the user did not name.
      if (result.backup_target.empty()) return Fail("после --backup= не указана папка для копии");
    } else {
      return Fail("команда " + first + " не знает параметра " + arg);
    }
  }

  switch (*command) {
    case Command::kBases:
      if (!operands.empty()) return Fail("команда bases не принимает аргументов");
      // Returns here because the code after the switch reads operands[0], which bases does not
      // have. A new command that can go without operands must do the same.
      return ParseResult{result, {}};
    case Command::kCheck:
    case Command::kHeader:
      if (operands.size() != 1) {
        return Fail("команде " + first + " нужен ровно один " +
                    (*command == Command::kHeader ? "файл" : "каталог"));
      }
      break;
    case Command::kRepair:
    case Command::kPack:
      if (operands.empty()) return Fail("команде " + first + " нужен каталог");
      break;
    // CommandNamed yields neither of these; they are listed so that the switch names each command.
    case Command::kHelp:
    case Command::kVersion:
      break;
  }
  for (const std::string& operand : operands) {
    // An empty DIR from an unset shell variable must never become "/".
    if (operand.empty()) return Fail("пустое имя каталога, файла или таблицы");
  }
  result.target = operands[0];
  // "repair DIR A B" gives target DIR and tables A and B. For check and header the list stays
  // empty, as they passed with exactly one operand.
  result.tables.assign(operands.begin() + 1, operands.end());
  return ParseResult{result, {}};
}

// The options are written out by hand, so a change to what ParseArguments accepts must be made
// here too.
const char* UsageText() {
  return "Использование:\n"
         "  talvik-cli check  [--json] [--deep] КАТАЛОГ    проверить таблицы базы\n"
         "  talvik-cli repair [--yes] КАТАЛОГ [ТАБЛИЦА...]  проверить и исправить\n"
         "  talvik-cli pack   [--yes] КАТАЛОГ [ТАБЛИЦА...]  проверить и упаковать\n"
         "  talvik-cli repair|pack --backup[=КОПИЯ] КАТАЛОГ [ТАБЛИЦА...]\n"
         "                                    то же, сначала сделав копию базы\n"
         "  talvik-cli header ФАЙЛ                         заголовок одной таблицы\n"
         "  talvik-cli bases                               зарегистрированные базы 1С\n"
         "  talvik-cli --help | --version\n"
         "\n"
         "check проверяет каждую DBF-таблицу каталога: строка на таблицу (имя, пометка\n"
         "unmarked/marked/grayed, число удаленных записей, у поврежденной таблицы длина\n"
         "файла и ожидаемая длина), затем итог проверки; с --json один объект JSON.\n"
         "Если в каталоге есть словарь базы 1Cv7.DD, структура каждой таблицы\n"
         "сверяется с ним; расхождение только сообщается, таблица не изменяется.\n"
         "repair и pack проверяют каталог и исправляют или упаковывают помеченные\n"
         "таблицы, а если названы ТАБЛИЦЫ (регистр не важен), то именно их.\n"
         "Каждая строка протокола выводится на stdout, итог проверки и напоминание\n"
         "о переиндексации на stderr. header выводит поля заголовка таблицы,\n"
         "bases - по строке на базу: название, табуляция, каталог.\n"
         "\n"
         "  --json  check: один объект JSON на stdout (строки протокола на stderr)\n"
         "  --deep  check: прочитать каждую запись и сообщить о поврежденных\n"
         "          (номера записей и смещения в файле); записи не изменяются\n"
         "  --yes   repair, pack: на вопрос о резервной копии, который задается перед\n"
         "          первым исправлением, ответить \"Продолжить\"; без --yes вопрос\n"
         "          задается в терминале, а без терминала ответ \"Отменить\", и\n"
         "          поврежденные таблицы не изменяются\n"
         "  --backup[=КОПИЯ]\n"
         "          repair, pack: перед первым изменением сделать копию всей базы\n"
         "          (каждого файла каталога и его подкаталогов) в новую папку КОПИЯ,\n"
         "          а без =КОПИЯ рядом с базой, в КАТАЛОГ.копия-ГГГГ-ММ-ДД-ЧЧММСС,\n"
         "          проверить ее и ответить \"Продолжить\", как --yes. Папку можно\n"
         "          указать только через \"=\": слово после --backup - это КАТАЛОГ.\n"
         "          Если менять нечего, копия не делается; если копия не удалась,\n"
         "          база не изменяется (код 2)\n"
         "\n"
         "Коды завершения:\n"
         "  0    делать больше нечего: все таблицы исправны и не фрагментированы,\n"
         "       или обработка завершена\n"
         "  1    check, header: есть поврежденные или фрагментированные таблицы,\n"
         "       расхождения со словарем базы или поврежденные записи;\n"
         "       repair, pack: таблица оставлена как была (подтверждение\n"
         "       отклонено или заголовок поврежден)\n"
         "  2    ошибка остановила работу (сообщение на stderr) или не удалась\n"
         "       запись на stdout\n"
         "  64   неверный вызов\n"
         "  130  прервано (Ctrl+C) после текущей таблицы\n"
         "  143  остановлено сигналом SIGTERM после текущей таблицы\n";
}

}  // namespace talvik::cli
