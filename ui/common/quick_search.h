#pragma once

// The quick search dialog, without the dialog: offered once at start-up,
// it lists by title the 1C:Enterprise bases registered for the user whose
// directories exist, "Titles" first, then "7.5\Titles" and "7.7\Titles", in
// the order the registry gives them, each directory once, one TDBParameters
// record per entry. The list is
// filled once, when the dialog is created, and its first entry selected;
// the label above it reads "Найдены базы данных:" until the user changes
// the selection and from then on shows the selected base's directory.
//
// The modal show returns kCancelled at once, with nothing on the screen,
// when no base was found; otherwise the user's answer: kChosen for
// "Выбрать" or a double click on an entry, kCancelled for "Отмена", Esc or
// the close box. The base chosen is the selected entry's directory, and
// none when the answer was kCancelled or no entry is selected.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "registry/registered_bases.h"

namespace talvik::ui::common {

struct QuickSearchDesign {
  static constexpr const char* kCaption = "Быстрый поиск баз данных";
  static constexpr const char* kFoundLabel = "Найдены базы данных:";
  static constexpr const char* kChooseCaption = "Выбрать";
  static constexpr const char* kCancelCaption = "Отмена";
  static constexpr int kWidth = 350;
  static constexpr int kHeight = 285;
  static constexpr int kMinWidth = 233;
  static constexpr int kMinHeight = 148;
  static constexpr int kTopPanelHeight = 29;
  static constexpr int kBottomPanelHeight = 41;
  static constexpr int kButtonPanelWidth = 212;
  static constexpr int kItemHeight = 13;
  // Results of the modal show.
  static constexpr int kChosen = 1;
  static constexpr int kCancelled = 2;
};

// The port to the dialog's list and label.
class QuickSearchView {
 public:
  virtual ~QuickSearchView() = default;
  // The list shows `titles` in this order, with `selected_row` selected
  // (-1: none); this selection is not the user's, so the label stays.
  virtual void ShowBases(const std::vector<std::string>& titles, int selected_row) = 0;
  virtual void SetLabel(const std::string& text) = 0;
};

class QuickSearch {
 public:
  // As the dialog is created: the list of `found`, the first entry selected. When a value
  // held no text, the list ends before it, and talvik::Error with its
  // message is thrown after the entries read before it were shown and
  // selected.
  void Fill(QuickSearchView& view, RegisteredBases found);
  // The user selected `row`; the label shows its directory.
  void OnSelectionChanged(QuickSearchView& view, int row) const;

  // The modal show: kCancelled without calling `show` when there is no
  // base, otherwise what `show` returns.
  int ShowModal(const std::function<int()>& show) const;
  // The directory the quick search yields for the dialog's `result` and the
  // row selected when it closed (nothing: no entry selected).
  std::optional<std::string> ChosenPath(int result, std::optional<int> selected_row) const;

  int Count() const { return static_cast<int>(bases_.size()); }
  // The record of row `row`; throws std::out_of_range for another.
  const TDBParameters& Parameters(int row) const;

 private:
  std::vector<TDBParameters> bases_;
};

}  // namespace talvik::ui::common
