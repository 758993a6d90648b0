#pragma once

// The optional splash library Talvikx and its two entry points,
// ShowLogoInfo(const char*, const char*) and StopLogo(), both with C
// linkage. It is looked up in the executable's own directory first, then
// by the usual library search. A missing library or entry point is skipped
// without a word. Once loaded, the library stays loaded until the process
// ends.

#include <QLibrary>
#include <QStringList>

namespace talvik::ui::qt {

class SplashLibrary {
 public:
  // applicationDirPath() + "/Talvikx", then "Talvikx".
  static QStringList DefaultCandidates();

  // Loads the first candidate that loads and looks up ShowLogoInfo, then
  // StopLogo.
  void Load(const QStringList& candidates);

  bool loaded() const { return loaded_; }
  bool has_show_logo_info() const { return show_ != nullptr; }
  bool has_stop_logo() const { return stop_ != nullptr; }
  QString file_name() const { return library_.fileName(); }

  // Each calls its entry point when it was found; nothing otherwise.
  void ShowLogoInfo();
  void StopLogo();

 private:
  using ShowLogoInfoFn = void (*)(const char*, const char*);
  using StopLogoFn = void (*)();

  QLibrary library_;
  bool loaded_ = false;
  ShowLogoInfoFn show_ = nullptr;
  StopLogoFn stop_ = nullptr;
};

}  // namespace talvik::ui::qt
