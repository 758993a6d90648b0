// What counts as a table of a base directory: the one rule of the scan and
// of the main window's file list.

#include "workflow/table_names.h"

#include <gtest/gtest.h>

namespace talvik {
namespace {

TEST(TableNamesTest, ANameEndingInDbfInAnyCaseIsATable) {
  const std::pair<const char*, bool> cases[] = {
      {"SC12.DBF", true}, {"b.dbf", true},      {"C.Dbf", true},   {"журнал.dBf", true},
      {".dbf", true},     {"a.dbf.bak", false}, {"dbf", false},    {"b.dbx", false},
      {"c.cdx", false},   {"", false},          {"x.dbf ", false}, {"SC12DBF", false},
  };
  for (const auto& [name, table] : cases) EXPECT_EQ(IsTableName(name), table) << name;
}

}  // namespace
}  // namespace talvik
