#pragma once

// TfOpenDB, "Быстрый поиск баз данных", in Qt: the quick search offered
// once at start-up. Which bases it lists, which entry is selected at first,
// what the label says, when the dialog is not shown at all and which
// directory an answer yields are the rules of ui/common/quick_search.h;
// this dialog draws the list and forwards the user's choice.
//
// "Выбрать" (the default button) and a double click on an entry choose the
// selected base (1); "Отмена" (the cancel button: Esc), and the close box
// cancel (2). The focus starts on "Отмена", so that Enter right away
// cancels. The dialog remembers no placement: it opens centred.

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "registry/registered_bases.h"
#include "ui/common/quick_search.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace talvik::ui::qt {

class TfOpenDB : public QDialog, private common::QuickSearchView {
 public:
  using Design = common::QuickSearchDesign;
  static constexpr int kItemHeight = Design::kItemHeight;
  // Results of the modal show.
  static constexpr int kChosen = Design::kChosen;
  static constexpr int kCancelled = Design::kCancelled;

  // Fills the list (FormCreate); a failure there is shown in the error box
  // and the entries read before it stay.
  TfOpenDB();

  // Handlers.
  // Fills the list from the bases registered in the user's Wine prefix and
  // selects the first entry. Throws talvik::Error ("Invalid data type for
  // 'NAME'") for a value that holds no text, after adding and selecting the
  // entries read before it.
  void FormCreate();
  // The selection of BaseList changed by a click or by the keyboard:
  // BasePathLabel shows the selected base's directory.
  void lbBasesClick();
  // A double click on an entry of BaseList: as "Выбрать".
  void lbBasesDblClick();

  // The modal show: kCancelled at once, with nothing on the screen, when no
  // base was found; otherwise kChosen or kCancelled as the user answers.
  int ShowModal();
  // The quick search of start-up: the directory of the chosen base, or
  // nothing when the user cancelled or there was nothing to choose.
  std::optional<QString> QuickSearch();

  // The record of the entry in row `row` of BaseList.
  const TDBParameters& Parameters(int row) const { return quick_search_.Parameters(row); }
  int BaseCount() const { return quick_search_.Count(); }

  // Above the list: "Найдены базы данных:" until the user selects an
  // entry, then the selected base's directory.
  QLabel& BasePathLabel() { return *base_path_label_; }
  // The found bases by title, in the order they were found.
  QListWidget& BaseList() { return *base_list_; }
  QPushButton& ChooseButton() { return *choose_; }  // "Выбрать"
  QPushButton& CancelButton() { return *cancel_; }

  // Esc and the close box.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // common::QuickSearchView
  void ShowBases(const std::vector<std::string>& titles, int selected_row) override;
  void SetLabel(const std::string& text) override;

  QLabel* base_path_label_;
  QListWidget* base_list_;
  QPushButton* choose_;
  QPushButton* cancel_;
  // One record per entry of BaseList, in the same order.
  common::QuickSearch quick_search_;
  bool placed_ = false;
};

}  // namespace talvik::ui::qt
