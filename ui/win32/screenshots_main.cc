// talvik-screenshots.exe OUT_DIR: runs talvik.exe's windows on a small
// generated base and photographs each as it comes up, frame included, into
// PNG files under OUT_DIR (make screenshots-windows, under Wine and Xvfb).
// The program's settings go to a key of their own, the base to a temporary
// directory, the registered bases of the quick search to the prefix's
// registry; the key and the bases are taken away at the end.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/working_state.h"
#include "sample/screenshot_base.h"
#include "text/wide_text.h"
#include "ui/common/app_info.h"
#include "ui/win32/application_key.h"
#include "ui/win32/confirm_dialog.h"
#include "ui/win32/controls.h"
#include "ui/win32/events.h"
#include "ui/win32/file_list_window.h"
#include "ui/win32/header_info_window.h"
#include "ui/win32/log_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/modal.h"
#include "ui/win32/quick_search_dialog.h"
#include "ui/win32/startup.h"
#include "ui/win32/tray_frames.h"
#include "ui/win32/window_picture.h"

namespace {

namespace win32 = talvik::ui::win32;
namespace common = talvik::ui::common;
using talvik::Utf8ToWide;
using talvik::WideToUtf8;

// The whole tree under this key is deleted before the program is built and again after it has
// ended, so settings left by an earlier run do not shape the pictures.
constexpr wchar_t kSettingsKey[] = L"Software\\Grimbol\\talvik-screenshots";
constexpr wchar_t kBasesKey[] = L"Software\\1C\\1Cv7";

std::wstring g_out;
// Counts the pictures that could not be made. A failure does not stop the run; it only turns the
// exit code into 1 at the end.
int g_failures = 0;

// Lets the window draw itself, then photographs it; the whole screen for
// no window.
void Save(HWND window, const std::string& name) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Five rounds of dispatching and 40 ms of sleep, about 200 ms together, let posted messages and
  // the paints they cause finish before the picture is taken.
  for (int i = 0; i < 5; ++i) {
    win32::DispatchPendingEvents();
    Sleep(40);
  }
  const std::wstring path = g_out + L"\\" + Utf8ToWide(name) + L".png";
  // The bounds serve only the size printed below; SaveWindowPicture gets the window itself.
  RECT bounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window != nullptr) GetWindowRect(window, &bounds);
  if (!win32::SaveWindowPicture(window, path)) {
    std::fprintf(stderr, "talvik-screenshots: %s: cannot write\n", WideToUtf8(path).c_str());
    ++g_failures;
    return;
  }
  std::printf("%s (%ldx%ld)\n", WideToUtf8(path).c_str(), bounds.right - bounds.left,
              bounds.bottom - bounds.top);
  // Flushed at once, so that progress shows and stays in order with stderr even when stdout is a
  // pipe or a file.
  std::fflush(stdout);
}

void ShowInFront(HWND window) {
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

bool SetString(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
  // The size is in bytes and includes the terminating null: a value of three characters gives (3 +
  // 1) * 2 = 8. RegSetKeyValueW creates the subkey when it does not exist yet.
  return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The base and two more, as the 7.x platform registers them.
bool RegisterBases(const std::string& base) {
  const std::wstring titles = std::wstring(kBasesKey) + L"\\Titles";
  // The value's name is the base's path and its data is the title. The path of the generated base
  // must be stored exactly as passed in, because the dialog hook in wmain finds its row by
  // comparing paths. The first write that fails ends the chain.
  return SetString(std::wstring(kBasesKey) + L"\\7.5\\Titles", L"C:\\1C\\Торговля",
                   L"Торговля и склад 7.5") &&
         SetString(titles, L"C:\\1C\\Зарплата", L"Зарплата и кадры") &&
         SetString(titles, Utf8ToWide(base), L"ООО «Гримбол»: бухгалтерия");
}

// A message box as MessageBoxW shows it, photographed once it is up and
// then answered: a thread timer fires inside the box's own message loop.
std::string g_box_name;
void CALLBACK PhotographBox(HWND, UINT, UINT_PTR timer, DWORD) {
  // A timer repeats until it is killed, and Save dispatches messages: left running, it would enter
  // this function again in the middle of the picture.
  KillTimer(nullptr, timer);
  HWND box = GetActiveWindow();
  if (box == nullptr) box = GetForegroundWindow();
  if (box != nullptr) {
    Save(box, g_box_name);
    // Posted rather than sent, so that the box's own loop handles the answer after this callback
    // has returned.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

void ShowBox(const common::Box& box) {
  UINT icon = 0;
  // A timer callback takes no argument of its own, so the picture's name travels in g_box_name and
  // must be set before the timer can fire. Boxes with the same icon share one file name.
  g_box_name = "message_box";
  if (box.icon == common::BoxIcon::kWarning) {
    icon = MB_ICONWARNING;
    g_box_name = "warning_box";
  } else if (box.icon == common::BoxIcon::kError) {
    icon = MB_ICONERROR;
    g_box_name = "error_box";
  }
  // The boxes' title is the executable's: this tool's, where talvik.exe
  // shows its own.
  std::string caption = box.caption;
  if (caption == common::ApplicationTitleFor(win32::MessageBoxes().ExecutableName())) {
    caption = common::ApplicationTitleFor("talvik.exe");
  }
  // Started before the box, since MessageBoxW does not return until it is answered. The 300 ms
  // give the box time to come up.
  SetTimer(nullptr, 0, 300, PhotographBox);
  MessageBoxW(GetActiveWindow(), Utf8ToWide(box.text).c_str(), Utf8ToWide(caption).c_str(),
              MB_OK | icon);
}

// The seven tray frames side by side on white.
void SaveTrayFrames() {
  constexpr int kGap = 8;
  // Each frame takes its own width and the gap to its left, and one more gap closes the row: seven
  // frames of 32 give 7 * 40 + 8 = 288 pixels, 48 high.
  constexpr int kWidth = win32::TrayIcon::kFrameCount * (win32::kTrayFrameSize + kGap) + kGap;
  constexpr int kHeight = win32::kTrayFrameSize + 2 * kGap;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  // A negative height makes row 0 the top one, which the index arithmetic below relies on.
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (strip == nullptr) {
    ++g_failures;
    return;
  }
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFFFFFF;
  for (int frame = 0; frame < win32::TrayIcon::kFrameCount; ++frame) {
    const win32::TrayFramePixels picture = win32::DrawTrayFrame(frame);
    for (int y = 0; y < win32::kTrayFrameSize; ++y) {
      for (int x = 0; x < win32::kTrayFrameSize; ++x) {
        const uint32_t argb = picture[static_cast<size_t>(y * win32::kTrayFrameSize + x)];
        const uint32_t alpha = argb >> 24;
        // Frame 1 at x = 0, y = 0 lands in row 8, column 8 + 40 = 48, which is index 8 * 288 + 48
        // = 2352.
        uint32_t& target =
            pixels[(kGap + y) * kWidth + kGap + frame * (win32::kTrayFrameSize + kGap) + x];
        uint32_t blended = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t over = (argb >> shift) & 0xFF;
          const uint32_t under = (target >> shift) & 0xFF;
          // The frames hold straight alpha, so the colour is still to be multiplied by it. Black
          // at alpha 128 over white gives (0 * 128 + 255 * 127) / 255 = 127.
          blended |= ((over * alpha + under * (255 - alpha)) / 255) << shift;
        }
        target = blended;
      }
    }
  }
  const std::wstring path = g_out + L"\\tray_frames.png";
  if (win32::SaveBitmapPicture(strip, path)) {
    std::printf("%s\n", WideToUtf8(path).c_str());
  } else {
    ++g_failures;
  }
  // This frees the pixels too, so it has to come after the picture is saved.
  DeleteObject(strip);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvik-screenshots OUT_DIR\n");
    return 2;
  }
  g_out = argv[1];
  std::filesystem::create_directories(g_out);
  win32::RegisterCommonControls();

  // Set before the program is built, so that it does not work with the user's own settings.
  win32::ApplicationKey().set_key_path(WideToUtf8(kSettingsKey));
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
  RegDeleteTreeW(HKEY_CURRENT_USER, kBasesKey);
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path base_path =
      std::filesystem::path(temp) / L"talvik-screenshots" / L"Бухгалтерия 2003";
  std::filesystem::remove_all(base_path.parent_path());
  std::filesystem::create_directories(base_path / L"ExtForms");
  std::filesystem::create_directories(base_path / L"NEW_STRU");
  // Kept without a trailing backslash, the form that is registered and later compared; only the
  // writer of the base gets one appended.
  const std::string base = WideToUtf8(base_path.wstring());
  talvik::sample::WriteScreenshotBase(base + "\\");
  if (!RegisterBases(base)) {
    std::fprintf(stderr, "talvik-screenshots: cannot register the bases\n");
    return 1;
  }

  win32::Modal::SetBoxHook(ShowBox);

  win32::StartupOptions options;
  options.pause_ms = 0;
  options.during_pause = [] {
    // Without a visible splash window the picture is skipped and not counted as a failure, since
    // the splash library is optional.
    if (HWND splash = FindWindowW(L"TalvikxSplash", nullptr); splash && IsWindowVisible(splash)) {
      Save(splash, "splash");
    }
  };
  int status = 0;
  {
    // The state is declared first because the program holds a reference to it and must be
    // destroyed before it. The enclosing block ends both before the registry keys and the base
    // directory are removed.
    talvik::WorkingState state;
    win32::Win32Program program(state, options);
    // Dialogs are photographed as they come, then answered; told apart by
    // their windows.
    win32::Modal::SetHook([&](HWND dialog) -> int {
      ShowInFront(dialog);
      win32::TfOpenDB& quick_search = program.quick_search_dialog();
      if (dialog == quick_search.hwnd()) {
        Save(dialog, "quick_search");
        for (int row = 0; row < quick_search.BaseCount(); ++row) {
          if (quick_search.Parameters(row).Path == base) {
            SendMessageW(quick_search.BaseList(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click
            // would cause is sent by hand.
            SendMessageW(dialog, WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(quick_search.BaseList()), LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(quick_search.BaseList()));
          }
        }
        Save(dialog, "quick_search_selected");
        // BM_CLICK is sent, not posted: the button's handler has run by the time result() is read.
        SendMessageW(quick_search.ChooseButton(), BM_CLICK, 0, 0);
        ShowWindow(dialog, SW_HIDE);
        return quick_search.result();
      }
      win32::TfConfirm& confirm = program.confirm_dialog();
      if (dialog == confirm.hwnd()) {
        Save(dialog, "confirm_dialog");
        SendMessageW(confirm.ButtonOf(win32::TfConfirm::kContinue), BM_CLICK, 0, 0);
        ShowWindow(dialog, SW_HIDE);
        return confirm.result();
      }
      // Any other dialog is hidden unphotographed and answered with 0.
      ShowWindow(dialog, SW_HIDE);
      return 0;
    });
    program.Start();
    win32::TCure& cure = program.main_window();
    Save(cure.hwnd(), "main_window");

    SendMessageW(cure.CheckButton(), BM_CLICK, 0, 0);  // the summary box, then the file list
    win32::TfFileList& list = program.file_list_window();
    win32::TfHeaderInfo& header = program.header_window();
    ListView_SetItemState(list.TableList(), 1, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list.Button(common::FileListButton::kHeader), BM_CLICK, 0, 0);
    Save(header.hwnd(), "header_window");
    // Only the selection moves here; the header button is not clicked again before the second
    // picture of the same window.
    ListView_SetItemState(list.TableList(), 4, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    Save(header.hwnd(), "header_window_fragmented");
    ShowInFront(list.hwnd());
    Save(list.hwnd(), "file_list");

    SendMessageW(list.Button(common::FileListButton::kRepair), BM_CLICK, 0, 0);
    win32::TfLog& log = program.log_window();
    // The screen of a first start: the four windows where it put them.
    Save(nullptr, "first_start");
    RECT log_bounds{};
    GetWindowRect(log.hwnd(), &log_bounds);
    // Widened by 160 pixels with height, place and stacking unchanged. This comes after the
    // picture of the whole screen, which shows the window at its first size.
    SetWindowPos(log.hwnd(), nullptr, 0, 0, log_bounds.right - log_bounds.left + 160,
                 log_bounds.bottom - log_bounds.top, SWP_NOMOVE | SWP_NOZORDER);
    Save(log.hwnd(), "log_window");

    common::ShowErrorBox(win32::MessageBoxes(), "Cannot open file " + base + "\\SC12.DBF");
    SaveTrayFrames();
    // RunEventLoop checks whether the main window has closed before it waits for a message, so a
    // close caused by this click does not leave it blocked.
    SendMessageW(cure.FinishButton(), BM_CLICK, 0, 0);
    status = program.Exec();
  }
  win32::Modal::SetHook(nullptr);
  win32::Modal::SetBoxHook(nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
  RegDeleteTreeW(HKEY_CURRENT_USER, kBasesKey);
  std::error_code ignored;
  // The error_code overload does not throw for a file that cannot be removed, and the exit code
  // does not depend on it.
  std::filesystem::remove_all(base_path.parent_path(), ignored);
  return g_failures == 0 && status == 0 ? 0 : 1;
}
