#pragma once

// Three fragmented tables; the user ends the program while the pack run
// works on the first one, with the finish button or the main window's close
// box. Both desktop programs drive it through their real windows and check
// here what the run did to the tables.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "sample/dbf_builder.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::common::cases {

struct FinishCase {
  const char* name;
  bool finish_button;  // else the close box
  int packed;          // the finish button stops after the table in hand
};

inline void PrintTo(const FinishCase& finish, std::ostream* os) { *os << finish.name; }

inline const FinishCase kFinishCases[] = {{"FinishButton", true, 1}, {"CloseBox", false, 3}};

inline std::string FinishCaseName(const ::testing::TestParamInfo<FinishCase>& info) {
  return info.param.name;
}

inline constexpr int kFinishTables = 3;
inline constexpr size_t kFinishTableSize = 10u * 24;

inline void WriteFinishTables(const std::function<std::string(const char*)>& in_base) {
  for (const char* name : {"T1.DBF", "T2.DBF", "T3.DBF"}) {
    sample::TableBuilder().WithRecordLength(10).WithRecords(24).WithEveryDeleted(2).WriteTo(
        in_base(name));
  }
}

// The tables packed as asked, and marks cleared on those alone.
inline void ExpectRunEndedAsAsked(const FinishCase& finish, const Workflow& workflow,
                                  const FileList& list) {
  int packed = 0;
  for (int i = 0; i < kFinishTables; ++i) {
    packed += sample::ReadFile(workflow.FullPath(i)).size() < kFinishTableSize ? 1 : 0;
    EXPECT_EQ(list.GetMarkState(i), i < finish.packed ? Unmarked : Grayed) << i;
  }
  EXPECT_EQ(packed, finish.packed);
}

}  // namespace talvik::ui::common::cases
