/*
 * Builds six small tables, one chain of builder settings each, and writes them in turn.
 */
#include "sample/screenshot_base.h"

#include "sample/dbf_builder.h"

namespace talvik::sample {

void WriteScreenshotBase(const std::string& prefix) {
  TableBuilder().WithRecordLength(40).WithRecords(120).WriteTo(prefix + "SC12.DBF");
  // The header claims 53 records while 50 are stored, so the length it implies is 3 × 32 = 96
  // bytes too long.
  TableBuilder().WithRecordLength(32).WithRecords(50).WithCount(53).WriteTo(prefix + "RG405.DBF");
  TableBuilder().WithRecordLength(24).WithRecords(30).WithoutEofMark().WriteTo(prefix +
                                                                               "DH1234.DBF");
  // Every fifth of 200 gives 40 deleted records.
  TableBuilder().WithRecordLength(24).WithRecords(200).WithEveryDeleted(5).WriteTo(prefix +
                                                                                   "SC84.DBF");
  TableBuilder().WithRecordLength(16).WithRecords(20).WithDeleted({1, 2, 3}).WriteTo(prefix +
                                                                                     "1SJOURN.DBF");
  TableBuilder().WithRecordLength(16).WithRecords(5).WriteTo(prefix + "Справочник.dbf");
}

}  // namespace talvik::sample
