// talvik-sample: writes sample tables and bases for the demo, the tests and
// the benchmark.
//
//   talvik-sample demo DIR
//   talvik-sample table PATH --bytes N [--record-length L] [--deleted-percent P]
//                               [--stray K] [--count-delta D] [--values 1]
//   talvik-sample base DIR --bytes TOTAL [--tables N] [--seed S]
//   talvik-sample --help

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sample/cdx_builder.h"
#include "sample/dbf_builder.h"

namespace {

using talvik::sample::TableBuilder;

constexpr const char* kUsage =
    "Использование:\n"
    "  talvik-sample demo КАТАЛОГ\n"
    "  talvik-sample table ФАЙЛ --bytes N [--record-length L] [--deleted-percent P]\n"
    "                              [--stray K] [--count-delta D] [--values 1]\n"
    "  talvik-sample base КАТАЛОГ --bytes ВСЕГО [--tables N] [--seed S]\n"
    "  talvik-sample --help\n";

// Bad usage: the usage on stderr, exit code 64.
[[noreturn]] void Usage() {
  std::fputs(kUsage, stderr);
  std::exit(64);
}

// The arguments in UTF-8, the program's name left out. Windows hands main()
// its arguments in the ANSI code page: there they come from the wide command
// line instead.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
      const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string utf8(static_cast<size_t>(std::max(size, 1)), '\0');
      ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
      utf8.pop_back();
      arguments.push_back(std::move(utf8));
    }
    ::LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

// UTF-8 to a path and back; a plain narrow string is the ANSI code page on
// Windows.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::map<std::string, int64_t> Options(const std::vector<std::string>& args, size_t first) {
  std::map<std::string, int64_t> options;
  for (size_t i = first; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (name.rfind("--", 0) != 0 || i + 1 >= args.size()) Usage();
    options[name.substr(2)] = std::strtoll(args[i + 1].c_str(), nullptr, 10);
  }
  return options;
}

int64_t Get(const std::map<std::string, int64_t>& options, const std::string& name,
            int64_t fallback) {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

// A table of about `bytes` bytes with `deleted_percent` of its records deleted,
// spread evenly. With `values`, its records have number and date fields
// (a key, an amount, a date, a quantity, then text), filled.
TableBuilder SizedTable(int64_t bytes, int record_length, int64_t deleted_percent,
                        bool values = false) {
  TableBuilder table;
  table.WithRecordLength(record_length);
  constexpr int kTypedFields = 9 + 15 + 8 + 10;
  if (values && record_length > kTypedFields + 1) {
    table
        .WithFields({{"ID", 'C', 9, 0},
                     {"SUM", 'N', 15, 2},
                     {"DATE", 'D', 8, 0},
                     {"QTY", 'N', 10, 0},
                     {"DESCR", 'C', record_length - 1 - kTypedFields, 0}})
        .WithValues();
  }
  const int64_t records = std::max<int64_t>(0, (bytes - table.header_length() - 1) / record_length);
  table.WithRecords(records);
  if (deleted_percent > 0) table.WithEveryDeleted(std::max<int64_t>(1, 100 / deleted_percent));
  return table;
}

void WriteIndex(const std::filesystem::path& table) {
  std::filesystem::path index = table;
  index.replace_extension(".CDX");
  talvik::sample::WriteFile(Utf8(index), talvik::sample::FlagIndexOf(Utf8(table)));
}

// Writes the demo base and says on stdout what each table is.
void Demo(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::printf("talvik-sample: демонстрационная база в %s:\n", Utf8(dir).c_str());
  const auto put = [&](const std::string& name, const TableBuilder& table, bool index,
                       const char* what) {
    table.WriteTo(Utf8(dir / name));
    if (index) WriteIndex(dir / name);
    std::printf("  %-12s %s%s\n", name.c_str(), what, index ? ", с индексом .CDX" : "");
  };
  put("SC12.DBF", TableBuilder().WithRecordLength(64).WithRecords(120), true, "исправна");
  put("SC84.DBF", TableBuilder().WithRecordLength(48).WithRecords(40).WithEveryDeleted(3), true,
      "14 удаленных записей");
  put("SC162.DBF", TableBuilder().WithRecordLength(120).WithRecords(25).WithCount(27), true,
      "в заголовке на 2 записи больше");
  put("SC205.DBF", TableBuilder().WithRecordLength(33).WithRecords(60).WithCount(57), true,
      "в заголовке на 3 записи меньше");
  put("SC319.DBF", TableBuilder().WithRecordLength(80).WithRecords(30).WithoutEofMark(), true,
      "нет признака конца файла");
  put("SC402.DBF",
      TableBuilder().WithRecordLength(40).WithRecords(18).WithTail(
          std::string("\x1A\x1A\x00\x00\x00", 5)),
      true, "лишние байты в конце");
  put("RG1024.DBF", TableBuilder().WithRecordLength(96).WithRecords(200).WithEveryDeleted(5), true,
      "40 удаленных записей");
  put("1SJOURN.DBF",
      TableBuilder().WithRecordLength(150).WithRecords(50).WithDeleted(
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
      true, "10 удаленных записей (еще не фрагментация)");
  put("1sconst.dbf", TableBuilder().WithRecordLength(70).WithRecords(10), false, "исправна");
}

// About `tables` tables totalling about `total` bytes, sized like a real base:
// a few huge ones, many small; some damaged, some fragmented.
void Base(const std::filesystem::path& dir, int64_t total, int64_t tables, uint32_t seed) {
  std::filesystem::create_directories(dir);
  std::mt19937 random(seed);
  std::vector<double> weights;
  std::lognormal_distribution<double> size_law(0.0, 2.2);
  double sum = 0;
  for (int64_t i = 0; i < tables; ++i) sum += weights.emplace_back(size_law(random));
  std::uniform_int_distribution<int> record_length(40, 400);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int64_t i = 0; i < tables; ++i) {
    const int64_t bytes = std::max<int64_t>(
        1024,
        static_cast<int64_t>(static_cast<double>(total) * weights[static_cast<size_t>(i)] / sum));
    const int roll = percent(random);
    TableBuilder table = SizedTable(bytes, record_length(random), roll < 20 ? 15 : 0);
    if (roll >= 95) table.WithoutEofMark();
    if (roll >= 90 && roll < 95) table.WithTail("\x1A\x1A\x1A");
    char name[32];
    std::snprintf(name, sizeof name, "SC%04lld.DBF", static_cast<long long>(i));
    table.WriteTo(Utf8(dir / name));
    WriteIndex(dir / name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = Arguments(argc, argv);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() < 2) Usage();
  const std::string& mode = args[0];
  const std::filesystem::path target = PathOf(args[1]);
  const auto options = Options(args, 2);
  try {
    if (mode == "demo") {
      Demo(target);
    } else if (mode == "table") {
      TableBuilder table = SizedTable(
          Get(options, "bytes", 1 << 20), static_cast<int>(Get(options, "record-length", 200)),
          Get(options, "deleted-percent", 0), Get(options, "values", 0) != 0);
      const int64_t delta = Get(options, "count-delta", 0);
      if (delta != 0) {
        const int64_t records =
            (Get(options, "bytes", 1 << 20) - table.header_length() - 1) / table.record_length();
        table.WithCount(static_cast<int32_t>(records + delta));
      }
      const int64_t stray = Get(options, "stray", 0);
      if (stray > 0) table.WithTail(std::string(static_cast<size_t>(stray), 'X'));
      table.WriteTo(Utf8(target));
    } else if (mode == "base") {
      Base(target, Get(options, "bytes", 64 << 20), Get(options, "tables", 600),
           static_cast<uint32_t>(Get(options, "seed", 7)));
    } else {
      Usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "talvik-sample: %s\n", e.what());
    return 2;
  }
  return 0;
}
