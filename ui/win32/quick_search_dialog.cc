#include "ui/win32/quick_search_dialog.h"

#include "ui/win32/controls.h"

namespace talvik::ui::win32 {

TfOpenDB::TfOpenDB()
    : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr,
                              nullptr, Instance(), nullptr)) {}

TfOpenDB::~TfOpenDB() { DestroyWindow(window_); }

std::optional<std::string> TfOpenDB::QuickSearch() { return std::nullopt; }

}  // namespace talvik::ui::win32
