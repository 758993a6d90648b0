#pragma once

// One big table packed while the user works the windows: the base, what the
// windows looked like at each read of the table, and what must hold after.
// Both desktop programs drive the same run through their real windows and
// check it here: the tray moves on and its tip follows the table, the file
// list repaints, other commands stay ignored, and the finish button stops
// the run after the table in hand.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io_faults.h"
#include "sample/dbf_builder.h"
#include "ui/common/work_progress.h"
#include "workflow/file_list.h"
#include "workflow/workflow.h"

namespace talvik::ui::common::cases {

// The two tables of the base: about 6 MiB each, every other record
// deleted, six pieces each for the pack.
inline constexpr const char* kBigTables[] = {"BIG1.DBF", "BIG2.DBF"};

inline sample::TableBuilder BigTable(int records = 6000) {
  return sample::TableBuilder().WithRecordLength(1000).WithRecords(records);
}

inline void WriteBigTables(const std::function<std::string(const char*)>& in_base) {
  for (const char* name : kBigTables) BigTable().WithEveryDeleted(2).WriteTo(in_base(name));
}

// What the windows looked like as the pack read one piece of the table.
struct Moment {
  int frame;
  std::string tip;
  bool painted;
  bool stop_requested;
};

// Watches the file layer's steps while it lives.
class IoObserver {
 public:
  explicit IoObserver(std::function<void(io_faults::Step, const std::string&)> observer) {
    io_faults::SetObserver(std::move(observer));
  }
  ~IoObserver() { io_faults::SetObserver(nullptr); }
  IoObserver(const IoObserver&) = delete;
  IoObserver& operator=(const IoObserver&) = delete;
};

// The percent at the end of a tip's first line ("…, 45 %"); 100 once the
// table is being written to the disk.
inline int PercentOf(const std::string& tip) {
  const std::string first = tip.substr(0, tip.find('\n'));
  if (first.ends_with(kWritingToDisk)) return 100;
  const size_t end = first.rfind(" %");
  const size_t start = tip.rfind(' ', end - 1);
  return std::stoi(first.substr(start + 1, end - start - 1));
}

// The windows stayed alive while BIG1.DBF was read: a new tray frame after
// each of its first five pieces, repaints, the finish button seen while the
// table was read (not after it), and a tip that names the table and its
// place and climbs, and from the finish button on says the work ends after
// this table.
inline void ExpectWindowsStayedAlive(const std::vector<Moment>& moments) {
  ASSERT_GE(moments.size(), 6u);
  int new_frames = 0;
  int painted = 0;
  int stop_seen_at = -1;
  for (size_t i = 1; i < moments.size(); ++i) {
    new_frames += moments[i].frame != moments[i - 1].frame ? 1 : 0;
    painted += moments[i].painted ? 1 : 0;
    if (stop_seen_at < 0 && moments[i].stop_requested) stop_seen_at = static_cast<int>(i);
  }
  EXPECT_GE(new_frames, 5);
  EXPECT_GE(painted, 4);
  EXPECT_GT(stop_seen_at, 0);
  EXPECT_LT(stop_seen_at, static_cast<int>(moments.size()) - 1);

  EXPECT_EQ(moments.front().tip, "Упаковка BIG1.DBF — 1 из 2, 0 %");
  int last_percent = 0;
  int tips_within = 0;
  for (const Moment& moment : moments) {
    ASSERT_TRUE(moment.tip.starts_with("Упаковка BIG1.DBF — 1 из 2, ")) << moment.tip;
    EXPECT_EQ(moment.tip.ends_with(Workflow::kEndsAfterTableLine), moment.stop_requested)
        << moment.tip;
    const int percent = PercentOf(moment.tip);
    EXPECT_GE(percent, last_percent);
    tips_within += percent > 0 && percent < 100 ? 1 : 0;
    last_percent = percent;
  }
  EXPECT_GE(tips_within, 4);
}

// BIG1 was packed; the run stopped after it: BIG2 untouched and still
// Grayed (mark all was ignored while the run worked, and so was the scan).
inline void ExpectRunStoppedAfterTheFirst(const std::function<std::string(const char*)>& in_base,
                                          const FileList& list) {
  EXPECT_EQ(sample::ReadFile(in_base("BIG1.DBF")).size(), BigTable(3000).Bytes().size());
  EXPECT_EQ(list.GetMarkState(0), MarkState::kUnmarked);
  EXPECT_EQ(list.GetMarkState(1), MarkState::kGrayed);
  EXPECT_EQ(sample::ReadFile(in_base("BIG2.DBF")).size(), BigTable().Bytes().size());
}

}  // namespace talvik::ui::common::cases
