// The quick search's rules: the list it offers, the entry selected at
// first, the label, when the dialog is not shown at all, and which
// directory an answer yields.

#include "ui/common/quick_search.h"

#include <gtest/gtest.h>

#include "engine/error.h"

namespace talvik::ui::common {
namespace {

// The dialog's list and label.
class RecordedList : public QuickSearchView {
 public:
  void ShowBases(const std::vector<std::string>& shown, int row) override {
    titles = shown;
    selected_row = row;
  }
  void SetLabel(const std::string& text) override { label = text; }

  std::vector<std::string> titles;
  int selected_row = -2;
  std::string label = QuickSearchDesign::kFoundLabel;
};

RegisteredBases TwoBases() {
  RegisteredBases found;
  found.bases.emplace_back("Software\\1C\\1Cv7", "/b/first", "Первая");
  found.bases.emplace_back("Software\\1C\\1Cv7\\7.5", "/b/second", "");
  return found;
}

TEST(QuickSearchTest, OffersTheTitlesInOrderWithTheFirstSelectedAndTheLabelKept) {
  QuickSearch search;
  RecordedList view;
  search.Fill(view, TwoBases());
  EXPECT_EQ(view.titles, (std::vector<std::string>{"Первая", ""}));
  EXPECT_EQ(view.selected_row, 0);
  EXPECT_EQ(view.label, "Найдены базы данных:");
  EXPECT_EQ(search.Count(), 2);
  EXPECT_EQ(search.Parameters(1).RegistryKey, "Software\\1C\\1Cv7\\7.5");
  EXPECT_THROW(search.Parameters(2), std::out_of_range);

  // The user's selection shows its directory; a row out of range nothing.
  for (const auto& [row, label] : {std::pair{1, "/b/second"}, {5, "/b/second"}, {0, "/b/first"}}) {
    search.OnSelectionChanged(view, row);
    EXPECT_EQ(view.label, label) << row;
  }
}

// The first value without text ends the list: the bases read after it
// are not offered.
TEST(QuickSearchTest, AValueWithoutTextShowsTheBasesBeforeItThenFails) {
  for (const size_t position : {size_t{1}, size_t{2}}) {
    SCOPED_TRACE(position);
    QuickSearch search;
    RecordedList view;
    RegisteredBases found = TwoBases();
    found.invalid = {{"Invalid data type for 'C:\\1C\\Third'", position},
                     {"Invalid data type for 'C:\\1C\\Fourth'", 2}};
    try {
      search.Fill(view, found);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Invalid data type for 'C:\\1C\\Third'");
    }
    EXPECT_EQ(view.titles.size(), position);
    EXPECT_EQ(search.Count(), static_cast<int>(position));
    EXPECT_EQ(view.selected_row, 0);
  }
}

TEST(QuickSearchTest, WithoutBasesTheDialogIsNeverShown) {
  QuickSearch search;
  RecordedList view;
  search.Fill(view, {});
  EXPECT_TRUE(view.titles.empty());
  EXPECT_EQ(view.selected_row, -1);
  int shown = 0;
  EXPECT_EQ(search.ShowModal([&shown] { return ++shown; }), QuickSearchDesign::kCancelled);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(search.ChosenPath(QuickSearchDesign::kChosen, 0), std::nullopt);

  search.Fill(view, TwoBases());
  EXPECT_EQ(search.ShowModal([] { return QuickSearchDesign::kChosen; }),
            QuickSearchDesign::kChosen);
}

TEST(QuickSearchTest, TheAnswerAndTheSelectionGiveTheDirectory) {
  QuickSearch search;
  RecordedList view;
  search.Fill(view, TwoBases());
  const std::tuple<int, std::optional<int>, std::optional<std::string>> cases[] = {
      {QuickSearchDesign::kChosen, 0, "/b/first"},
      {QuickSearchDesign::kChosen, 1, "/b/second"},              // an empty title can be chosen
      {QuickSearchDesign::kChosen, std::nullopt, std::nullopt},  // selection taken away
      {QuickSearchDesign::kChosen, 2, std::nullopt},
      {QuickSearchDesign::kCancelled, 1, std::nullopt},
      {0, 1, std::nullopt},
  };
  for (const auto& [result, row, path] : cases) {
    EXPECT_EQ(search.ChosenPath(result, row), path) << result << " " << row.value_or(-1);
  }
}

}  // namespace
}  // namespace talvik::ui::common
