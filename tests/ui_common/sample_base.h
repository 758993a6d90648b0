#pragma once

// The base the window tests check: A.DBF sound; b.dbf with a wrong count
// and an index b.CDX; C.Dbf with 11 of 20 records deleted (fragmented);
// D.DBF with 10 of 30 deleted; notes.txt, which is no table.

#include <functional>
#include <string>

#include "sample/dbf_builder.h"

namespace talvik::ui::common::cases {

inline void WriteSampleBase(const std::function<std::string(const char*)>& in_base) {
  using sample::TableBuilder;
  TableBuilder().WithRecordLength(20).WithRecords(5).WriteTo(in_base("A.DBF"));
  TableBuilder().WithRecordLength(20).WithRecords(5).WithCount(7).WriteTo(in_base("b.dbf"));
  sample::WriteFile(in_base("b.CDX"), "index");
  TableBuilder()
      .WithRecordLength(20)
      .WithRecords(20)
      .WithDeleted({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
      .WriteTo(in_base("C.Dbf"));
  TableBuilder().WithRecordLength(20).WithRecords(30).WithEveryDeleted(3).WriteTo(in_base("D.DBF"));
  sample::WriteFile(in_base("notes.txt"), "not a table");
}

}  // namespace talvik::ui::common::cases
