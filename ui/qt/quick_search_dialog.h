#pragma once

// TfOpenDB, "Быстрый поиск баз данных": the quick search offered once at
// start-up. It lists, by title, the 1C:Enterprise bases registered for the
// user whose directories exist, "Titles" first and then "7.5\Titles", in the
// order the registry gives them; the user picks one to open the main window
// on its directory. The list is read once, when the dialog is created.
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

class QLabel;
class QListWidget;
class QPushButton;

namespace talvik::ui {

class TfOpenDB : public QDialog {
 public:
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

  static constexpr const char* kCaption = "Быстрый поиск баз данных";
  static constexpr const char* kFoundLabel = "Найдены базы данных:";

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
  const TDBParameters& Parameters(int row) const;
  int BaseCount() const { return static_cast<int>(bases_.size()); }

  // Above the list: kFoundLabel until the user selects an entry, then the
  // selected base's directory.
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
  QLabel* base_path_label_;
  QListWidget* base_list_;
  QPushButton* choose_;
  QPushButton* cancel_;
  // One record per entry of BaseList, in the same order.
  std::vector<TDBParameters> bases_;
  bool placed_ = false;
};

}  // namespace talvik::ui
