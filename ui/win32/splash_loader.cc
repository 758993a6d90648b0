#include "ui/win32/splash_loader.h"

namespace talvik::ui::win32 {
namespace {

// GetProcAddress's result as the entry point's own type.
template <typename Function>
Function EntryPoint(HMODULE module, const char* name) {
  FARPROC found = GetProcAddress(module, name);
  return found == nullptr ? nullptr
                          : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

std::vector<std::wstring> SplashLibrary::DefaultCandidates() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  path.resize(path.find_last_of(L"\\/") + 1);
  return {path + L"Talvikx.dll"};
}

void SplashLibrary::Load(const std::vector<std::wstring>& candidates) {
  // No "cannot find" or "bad image" box from the system: a missing or
  // broken library is skipped without a word.
  DWORD old_mode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_mode);
  for (const std::wstring& candidate : candidates) {
    // Its own dependencies are looked for beside it, not in the current
    // directory.
    module_ = LoadLibraryExW(candidate.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module_ != nullptr) break;
  }
  SetThreadErrorMode(old_mode, nullptr);
  if (module_ == nullptr) return;
  show_ = EntryPoint<ShowLogoInfoFn>(module_, "ShowLogoInfo");
  stop_ = EntryPoint<StopLogoFn>(module_, "StopLogo");
}

void SplashLibrary::ShowLogoInfo() {
  // Two empty texts: the library knows what to show.
  if (show_ != nullptr) show_("", "");
}

void SplashLibrary::StopLogo() {
  if (stop_ != nullptr) stop_();
}

}  // namespace talvik::ui::win32
