/*
 * Keeps the found bases in bases_, whose order is also the order of the view's rows, so a row
 * number indexes both. Fill must come first: the other methods answer from what it stored, and
 * before it they see an empty list.
 */
#include "ui/common/quick_search.h"

#include <cstddef>

#include "engine/error.h"

namespace talvik::ui::common {

void QuickSearch::Fill(QuickSearchView& view, RegisteredBases found) {
  // The filling ends at the first value that holds no text.
  if (!found.invalid.empty() && found.invalid.front().position < found.bases.size()) {
    // With five bases and the first invalid value at position 2, rows 0 and 1 remain; a position
    // at the end cuts nothing.
    found.bases.erase(
        found.bases.begin() + static_cast<std::ptrdiff_t>(found.invalid.front().position),
        found.bases.end());
  }
  bases_ = std::move(found.bases);
  std::vector<std::string> titles;
  titles.reserve(bases_.size());
  for (const TDBParameters& base : bases_) titles.push_back(base.Title);
  view.ShowBases(titles, bases_.empty() ? -1 : 0);
  // Thrown last, so bases_ and the view already agree when the caller catches it.
  if (!found.invalid.empty()) throw Error(found.invalid.front().message);
}

void QuickSearch::OnSelectionChanged(QuickSearchView& view, int row) const {
  if (row >= 0 && row < Count()) view.SetLabel(bases_[static_cast<size_t>(row)].Path);
}

int QuickSearch::ShowModal(const std::function<int()>& show) const {
  if (bases_.empty()) return QuickSearchDesign::kCancelled;
  return show();
}

std::optional<std::string> QuickSearch::ChosenPath(int result,
                                                   std::optional<int> selected_row) const {
  if (result != QuickSearchDesign::kChosen || !selected_row) return std::nullopt;
  if (*selected_row < 0 || *selected_row >= Count()) return std::nullopt;
  return bases_[static_cast<size_t>(*selected_row)].Path;
}

const TDBParameters& QuickSearch::Parameters(int row) const {
  // A negative row turns into a huge index, which at() rejects as well.
  return bases_.at(static_cast<size_t>(row));
}

}  // namespace talvik::ui::common
