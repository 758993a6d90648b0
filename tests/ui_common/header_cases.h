#pragma once

// What the header window shows for each kind of table of a checked base:
// sound, of an old version, with deleted records below, at and above the
// fragmentation threshold, faulty in count, mark or tail, and with a
// damaged header, which is shown as it stands, never refused. Both desktop
// programs walk the same cases through their real windows.

#include <string>
#include <vector>

#include "sample/dbf_builder.h"
#include "ui/common/colours.h"

namespace talvik::ui::common::cases {

struct HeaderCase {
  const char* name;
  sample::TableBuilder table;
  const char* version;
  const char* date;
  const char* header_size;
  const char* records;
  const char* record_size;
  bool length_agrees;
  int deleted;
  Rgb deleted_colour;
};

inline std::vector<HeaderCase> HeaderCases() {
  using sample::TableBuilder;
  const TableBuilder sound = TableBuilder().WithRecordLength(20).WithRecords(5);
  return {
      {"SOUND.DBF", TableBuilder(sound).WithVersion(3).WithDate(103, 3, 5), "3", "5-3-2003", "65",
       "5", "20", true, 0, kNavy},
      {"OLD.DBF", TableBuilder(sound).WithVersion(245).WithDate(99, 12, 31), "245", "31-12-1999",
       "65", "5", "20", true, 0, kNavy},
      {"ONE.DBF", TableBuilder(sound).WithDeleted({4}), "3", "5-3-2003", "65", "5", "20", true, 1,
       kMaroon},
      {"TEN.DBF",
       TableBuilder().WithRecordLength(20).WithRecords(30).WithEveryDeleted(3).WithDate(103, 3, 5),
       "3", "5-3-2003", "65", "30", "20", true, 10, kMaroon},
      {"ELEVEN.DBF",
       TableBuilder()
           .WithRecordLength(20)
           .WithRecords(20)
           .WithDeleted({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
           .WithDate(103, 3, 5),
       "3", "5-3-2003", "65", "20", "20", true, 11, kRed},
      {"COUNT.DBF", TableBuilder(sound).WithCount(7), "3", "5-3-2003", "65", "7", "20", false, 0,
       kNavy},
      {"NOEOF.DBF", TableBuilder(sound).WithoutEofMark(), "3", "5-3-2003", "65", "5", "20", false,
       0, kNavy},
      {"TAIL.DBF", TableBuilder(sound).WithTail("x"), "3", "5-3-2003", "65", "5", "20", false, 0,
       kNavy},
      {"NEGATIVE.DBF", TableBuilder(sound).WithCount(-1), "3", "5-3-2003", "65", "-1", "20", false,
       0, kNavy},
      {"SHORTHDR.DBF", TableBuilder(sound).WithHeaderLength(10), "3", "5-3-2003", "10", "5", "20",
       false, 0, kNavy},
      {"ZEROREC.DBF", TableBuilder(sound).WithRecordLengthField(0), "3", "5-3-2003", "65", "5", "0",
       false, 0, kNavy},
      // A header that holds no date shows none.
      {"NODATE.DBF", TableBuilder(sound).WithDate(0, 0, 0), "3", "", "65", "5", "20", true, 0,
       kNavy},
  };
}

// The length's colour: navy when it agrees with the header, red when not.
inline Rgb LengthColour(const HeaderCase& c) { return c.length_agrees ? kNavy : kRed; }

// The deleted records as shown: the scan counts them only where the length
// agrees with the header.
inline std::string DeletedText(const HeaderCase& c) {
  return c.length_agrees ? std::to_string(c.deleted) : "не подсчитано";
}

}  // namespace talvik::ui::common::cases
