#pragma once

// TfOpenDB, the quick search of registered databases. Stand-in: a hidden,
// empty window with the class's interface, until the dialog itself is
// built; it offers no base.

#include <windows.h>

#include <optional>
#include <string>

namespace talvik::ui::win32 {

class TfOpenDB {
 public:
  TfOpenDB();
  ~TfOpenDB();
  TfOpenDB(const TfOpenDB&) = delete;
  TfOpenDB& operator=(const TfOpenDB&) = delete;

  HWND hwnd() const { return window_; }
  // The directory of the base the user chose, or nothing.
  std::optional<std::string> QuickSearch();

 private:
  HWND window_;
};

}  // namespace talvik::ui::win32
