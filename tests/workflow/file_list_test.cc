#include <gtest/gtest.h>

#include "workflow/file_list.h"

namespace talvik {
namespace {

TEST(FileListTest, SortsByNameWithoutRegardToCase) {
  FileList list;
  for (const char* name : {"b.dbf", "A.DBF", "c.Dbf"}) list.AddFileName(name);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Name(0), "A.DBF");
  EXPECT_EQ(list.Name(1), "b.dbf");
  EXPECT_EQ(list.Name(2), "c.Dbf");
}

}  // namespace
}  // namespace talvik
