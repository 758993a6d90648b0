#pragma once

// The optional splash library Talvikx.dll and its two entry points,
// ShowLogoInfo(const char*, const char*) and StopLogo(), both with C
// linkage. It is loaded by its full path from the executable's own
// directory, never through the library search path (whose first place
// would be the current directory, which is the database the user chose). A
// missing library or entry point is skipped without a word. Once loaded,
// the library stays loaded until the process ends.

#include <windows.h>

#include <string>
#include <vector>

namespace talvik::ui::win32 {

class SplashLibrary {
 public:
  // The executable's directory followed by "\Talvikx.dll".
  static std::vector<std::wstring> DefaultCandidates();

  // Loads the first candidate that loads and looks up ShowLogoInfo, then
  // StopLogo.
  void Load(const std::vector<std::wstring>& candidates);

  bool loaded() const { return module_ != nullptr; }
  bool has_show_logo_info() const { return show_ != nullptr; }
  bool has_stop_logo() const { return stop_ != nullptr; }

  // Each calls its entry point when it was found; nothing otherwise.
  void ShowLogoInfo();
  void StopLogo();

 private:
  using ShowLogoInfoFn = void (*)(const char*, const char*);
  using StopLogoFn = void (*)();

  HMODULE module_ = nullptr;  // never freed: it lives as long as the process
  ShowLogoInfoFn show_ = nullptr;
  StopLogoFn stop_ = nullptr;
};

}  // namespace talvik::ui::win32
