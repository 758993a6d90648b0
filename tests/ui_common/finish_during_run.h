#pragma once

// Three fragmented tables; the user ends the program while the pack run
// works on the first one, with the finish button or the main window's close
// box. Either way the run ends after the table in hand, says so, and the
// program ends once it has. Both desktop programs drive it through their
// real windows and check here what the run did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sample/dbf_builder.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::common::cases {

struct FinishCase {
  const char* name;
  bool finish_button;  // else the close box
};

inline void PrintTo(const FinishCase& finish, std::ostream* os) { *os << finish.name; }

inline const FinishCase kFinishCases[] = {{"FinishButton", true}, {"CloseBox", false}};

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

// The table in hand packed, its mark cleared, the others as they were; the
// log says the work ends after it, names each table the run did not reach,
// then the run's closing line.
inline void ExpectRunEndedAfterTheFirst(const Workflow& workflow, const FileList& list,
                                        const std::vector<std::string>& log) {
  for (int i = 0; i < kFinishTables; ++i) {
    EXPECT_EQ(sample::ReadFile(workflow.FullPath(i)).size() < kFinishTableSize, i == 0) << i;
    EXPECT_EQ(list.GetMarkState(i), i == 0 ? MarkState::kUnmarked : MarkState::kGrayed) << i;
  }
  ASSERT_GE(log.size(), 4u);
  // Said once asked: while the table in hand was packed, or right after it.
  const auto asked = std::find(log.begin(), log.end(), Workflow::kEndsAfterTableLine);
  EXPECT_LT(asked - log.begin(), static_cast<std::ptrdiff_t>(log.size()) - 3);
  const std::vector<std::string> last(log.end() - 3, log.end());
  EXPECT_EQ(last, (std::vector<std::string>{workflow.FullPath(1) + Workflow::kLeftAsItWasLine,
                                            workflow.FullPath(2) + Workflow::kLeftAsItWasLine,
                                            Workflow::kPackDoneLine}));
}

}  // namespace talvik::ui::common::cases
