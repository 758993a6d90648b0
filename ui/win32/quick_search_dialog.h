#pragma once

// TfOpenDB, "Быстрый поиск баз данных", in Win32: the quick search offered
// once at start-up. Which bases it lists, which entry is selected at first,
// what the label says, when the dialog is not shown at all and which
// directory an answer yields are the rules of ui/common/quick_search.h;
// this dialog draws the list and forwards the user's choice.
//
// "Выбрать" (the default button: Enter while the focus is on no button) and
// a double click on an entry choose the selected base (1); "Отмена" (the
// cancel button: Esc) and the close box cancel (2). Enter on a button
// presses it. The focus starts on "Отмена", so that Enter right away
// cancels. The dialog remembers no placement: it opens centred.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "registry/registered_bases.h"
#include "ui/common/quick_search.h"
#include "ui/win32/window.h"

namespace talvik::ui::win32 {

class TfOpenDB : public ObjectWindow, private common::QuickSearchView {
 public:
  using Design = common::QuickSearchDesign;
  static constexpr int kChosen = Design::kChosen;
  static constexpr int kCancelled = Design::kCancelled;

  // Fills the list from the registry (FormCreate); a failure there is shown
  // in the error box and the entries read before it stay. Created hidden.
  TfOpenDB();

  // Handlers.
  // Fills the list from the bases registered for the user and selects the
  // first entry. Throws talvik::Error ("Invalid data type for 'NAME'") for
  // a value that holds no text, after adding and selecting the entries read
  // before it.
  void FormCreate();
  // The selection of the list changed by a click or by the keyboard: the
  // label shows the selected base's directory.
  void lbBasesClick();
  // A double click on an entry: as "Выбрать".
  void lbBasesDblClick();

  // The modal show: kCancelled at once, with nothing on the screen, when no
  // base was found; otherwise kChosen or kCancelled as the user answers.
  int ShowModal();
  // The quick search of start-up: the directory of the chosen base, or
  // nothing when the user cancelled or there was nothing to choose.
  std::optional<std::string> QuickSearch();

  const TDBParameters& Parameters(int row) const { return quick_search_.Parameters(row); }
  int BaseCount() const { return quick_search_.Count(); }

  // The answer the dialog last ended with; 0 while it has not ended since
  // it was shown.
  int result() const { return result_; }

  HWND BasePathLabel() const { return label_; }
  HWND BaseList() const { return list_; }
  HWND ChooseButton() const { return choose_; }
  HWND CancelButton() const { return cancel_; }

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout();
  void ResolutionChanged() override;
  void Finish(int result);
  bool ChooseIsDefault() const;

  // common::QuickSearchView
  void ShowBases(const std::vector<std::string>& titles, int selected_row) override;
  void SetLabel(const std::string& text) override;

  HWND label_ = nullptr;
  HWND list_ = nullptr;
  HWND choose_ = nullptr;
  HWND cancel_ = nullptr;
  // The control that gets the focus when the dialog is activated.
  HWND focused_ = nullptr;
  common::QuickSearch quick_search_;
  bool placed_ = false;
  int result_ = 0;
};

}  // namespace talvik::ui::win32
