// The file list model: its order, the marks the user can give, the selection
// and what observers are told.

#include "workflow/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace talvik {
namespace {

// Reads the names back by index from 0 to Count(), so comparing the result with an expected vector
// checks the order and the number of entries at once.
std::vector<std::string> Names(const FileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Name(i));
  return names;
}

// Adds `names` in every order worth trying (as given, reversed, shuffled)
// and expects `sorted` each time.
void ExpectSortedWhateverTheOrder(const std::vector<std::string>& names,
                                  const std::vector<std::string>& sorted) {
  // Starts with two orders, the names as given and reversed; the loop below adds six shuffles, so
  // each set of names is tried in eight orders.
  std::vector<std::vector<std::string>> orders = {names, {names.rbegin(), names.rend()}};
  // The fixed seed gives the same sequence of random numbers on each run, so a failing order can
  // be reproduced.
  std::mt19937 random(4);
  for (int i = 0; i < 6; ++i) {
    // The copy is shuffled in place inside `orders`; `names` itself stays as it was for the next
    // round.
    orders.push_back(names);
    std::shuffle(orders.back().begin(), orders.back().end(), random);
  }
  for (const std::vector<std::string>& order : orders) {
    // A fresh list for each order, so that no entry of the previous order is left to affect the
    // result.
    FileList list;
    for (const std::string& name : order) list.AddFileName(name);
    EXPECT_EQ(Names(list), sorted);
  }
}

TEST(FileListTest, SortsByNameWithoutRegardToCase) {
  FileList list;
  for (const char* name : {"b.dbf", "A.DBF", "c.Dbf"}) list.AddFileName(name);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Name(0), "A.DBF");
  EXPECT_EQ(list.Name(1), "b.dbf");
  EXPECT_EQ(list.Name(2), "c.Dbf");
}

TEST(FileListTest, SortsAlphabeticallyWhateverTheScriptAndCase) {
  struct Case {
    const char* what;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {"б after а whatever their case", {"А.DBF", "б.dbf"}},
      {"б after а whatever their case", {"а.dbf", "Б.DBF"}},
      {"Cyrillic alphabet, mixed case",
       {"а.Dbf", "Б.DBF", "в.dbf", "е.dbf", "Ё.dbf", "Ж.DBF", "Я.dbf"}},
      {"Latin before Cyrillic", {"z.dbf", "а.dbf"}},
      {"mixed names of a base",
       {"1SCONST.DBF", "1sjourn.dbf", "SC1.DBF", "SC12.DBF", "sc2.dbf", "Журнал.dbf",
        "справка.DBF"}},
      {"symbols before digits before letters", {"_X.DBF", "~Y.DBF", "0A.DBF", "A.DBF"}},
      {"a hyphen weighs only between equal names", {"AA.DBF", "A-B.DBF", "AB.DBF", "AC.DBF"}},
      // The platform's file systems tell case apart: twins go by their bytes.
      {"names that differ in case alone", {"A.DBF", "a.dbf", "b.DBF", "b.dbf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row is written in its expected order, so the same vector serves as both the names to
    // add and the result to compare with.
    ExpectSortedWhateverTheOrder(c.sorted, c.sorted);
  }
}

TEST(FileListTest, NewEntryIsUnmarkedWithNoCountAndKeepsItsPlace) {
  FileList list;
  list.AddFileName("B.DBF");
  // The mark and the count both differ from those of a new entry, so the checks on index 1 below
  // can tell moved values from fresh ones.
  list.SetMarkState(0, MarkState::kGrayed);
  list.SetDeletedCount(0, 12);
  // AddFileName returns the index where the entry landed: A.DBF sorts before B.DBF, so it takes 0
  // and B.DBF moves to 1.
  EXPECT_EQ(list.AddFileName("A.DBF"), 0);
  EXPECT_EQ(list.GetMarkState(0), MarkState::kUnmarked);
  EXPECT_EQ(list.DeletedCount(0), 0);
  // The older entry moved down with its mark and count.
  EXPECT_EQ(list.Name(1), "B.DBF");
  EXPECT_EQ(list.GetMarkState(1), MarkState::kGrayed);
  EXPECT_EQ(list.DeletedCount(1), 12);
}

TEST(FileListTest, ToggleFollowsTheUsersRule) {
  struct Case {
    MarkState before;
    MarkState after;
  };
  // The user can never produce Grayed.
  const Case cases[] = {{MarkState::kUnmarked, MarkState::kMarked},
                        {MarkState::kMarked, MarkState::kUnmarked},
                        {MarkState::kGrayed, MarkState::kMarked}};
  for (const Case& c : cases) {
    FileList list;
    list.AddFileName("A.DBF");
    list.SetMarkState(0, c.before);
    list.ToggleMark(0);
    EXPECT_EQ(list.GetMarkState(0), c.after) << "from " << static_cast<int>(c.before);
  }
}

TEST(FileListTest, MarkAllAndUnmarkAllTakeGrayedEntriesAndLeaveCounts) {
  FileList list;
  for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) list.AddFileName(name);
  // Entries 0, 1 and 2 are now grayed, marked and unmarked, so MarkAll meets each of the three
  // states.
  list.SetMarkState(0, MarkState::kGrayed);
  list.SetDeletedCount(0, 40);
  list.SetMarkState(1, MarkState::kMarked);

  list.MarkAll();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetMarkState(i), MarkState::kMarked) << i;
  EXPECT_EQ(list.DeletedCount(0), 40);

  // MarkAll left every entry marked; graying one again lets UnmarkAll meet a grayed entry too.
  list.SetMarkState(2, MarkState::kGrayed);
  list.UnmarkAll();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetMarkState(i), MarkState::kUnmarked) << i;
  EXPECT_EQ(list.DeletedCount(0), 40);
}

TEST(FileListTest, SelectionFollowsItsEntry) {
  FileList list;
  EXPECT_EQ(list.SelectedIndex(), -1);
  list.AddFileName("B.DBF");
  list.AddFileName("D.DBF");
  list.SetSelectedIndex(1);
  list.AddFileName("A.DBF");  // before the selected entry
  // A.DBF went in at 0 and pushed D.DBF from 1 to 2; the selected index moves with the entry.
  EXPECT_EQ(list.SelectedIndex(), 2);
  EXPECT_EQ(list.Name(list.SelectedIndex()), "D.DBF");
  list.AddFileName("E.DBF");  // after it
  EXPECT_EQ(list.SelectedIndex(), 2);

  // The list holds four entries, indexes 0 to 3, so 7 is out of range and leaves nothing selected.
  list.SetSelectedIndex(7);
  EXPECT_EQ(list.SelectedIndex(), -1);
  // Selects a real entry again, so that the -1 after Clear comes from Clear and not from the step
  // before.
  list.SetSelectedIndex(0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.SelectedIndex(), -1);
}

// Writes every notification as text into one vector, so a single comparison covers the kind, the
// index and the order across all four callbacks.
class RecordingObserver : public FileListObserver {
 public:
  void ListCleared() override { events.push_back("cleared"); }
  void EntryInserted(int index) override { events.push_back("inserted " + std::to_string(index)); }
  void EntryChanged(int index) override { events.push_back("changed " + std::to_string(index)); }
  void SelectionChanged(int index) override {
    events.push_back("selected " + std::to_string(index));
  }
  std::vector<std::string> events;
};

TEST(FileListTest, ObserversHearOfRealChangesOnly) {
  FileList list;
  RecordingObserver observer;
  list.AddObserver(&observer);

  list.AddFileName("B.DBF");
  // Lands at 0 as the first name did, hence the second "inserted 0"; B.DBF is entry 1 from here
  // on.
  list.AddFileName("A.DBF");
  list.SetMarkState(1, MarkState::kGrayed);
  list.SetMarkState(1, MarkState::kGrayed);  // no change
  list.SetDeletedCount(1, 11);
  list.SetDeletedCount(1, 11);  // no change
  // Takes A.DBF from unmarked to marked, which leaves MarkAll only the grayed B.DBF to change.
  list.ToggleMark(0);
  list.MarkAll();  // only entry 1 changes
  list.SetSelectedIndex(1);
  list.SetSelectedIndex(1);  // no change
  // Entry 1 is still selected here, yet the expected events end with "cleared" alone: no "selected
  // -1" comes with it.
  list.Clear();
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"inserted 0", "inserted 0", "changed 1", "changed 1",
                                      "changed 0", "changed 1", "selected 1", "cleared"}));

  list.RemoveObserver(&observer);
  list.AddFileName("C.DBF");
  // The eight events are those compared above; a ninth would mean that the insertion of C.DBF
  // still reached the removed observer.
  EXPECT_EQ(observer.events.size(), 8u);
}

}  // namespace
}  // namespace talvik
