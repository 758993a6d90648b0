#include "ui/win32/pictures.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace talvik::ui::win32 {
namespace {

// The stock icons loaded so far, released when the program ends.
class StockIcons {
 public:
  StockIcons() = default;
  StockIcons(const StockIcons&) = delete;
  StockIcons& operator=(const StockIcons&) = delete;
  ~StockIcons() {
    for (auto& [id, icon] : icons_) {
      if (icon != nullptr) DestroyIcon(icon);
    }
  }

  HICON Of(SHSTOCKICONID id) {
    auto found = icons_.find(id);
    if (found != icons_.end()) return found->second;
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof info;
    HICON icon = nullptr;
    if (SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICON | SHGSI_SMALLICON, &info))) icon = info.hIcon;
    icons_.emplace(id, icon);
    return icon;
  }

 private:
  std::map<SHSTOCKICONID, HICON> icons_;
};

StockIcons& Icons() {
  static StockIcons icons;
  return icons;
}

}  // namespace

Picture FrameGlyph(UINT type, UINT state) {
  return [type, state](HDC dc, const RECT& box, bool enabled) {
    RECT glyph = box;
    InflateRect(&glyph, -1, -1);
    DrawFrameControl(dc, &glyph, type, state | (enabled ? 0 : DFCS_INACTIVE));
  };
}

Picture StockPicture(SHSTOCKICONID id) {
  return [id](HDC dc, const RECT& box, bool enabled) {
    HICON icon = Icons().Of(id);
    if (icon == nullptr) return;
    if (enabled) {
      DrawIconEx(dc, box.left, box.top, icon, kPictureSize, kPictureSize, 0, nullptr, DI_NORMAL);
    } else {
      DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, box.left, box.top,
                 kPictureSize, kPictureSize, DST_ICON | DSS_DISABLED);
    }
  };
}

std::wstring LinesOf(const std::wstring& text) {
  std::wstring lines;
  lines.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      lines += L"\r\n";
      ++i;
    } else if (c == L'\r' || c == L'\n') {
      lines += L"\r\n";
    } else {
      lines += c;
    }
  }
  return lines;
}

void DrawPictureButton(const DRAWITEMSTRUCT& item, const Picture& picture, bool left_aligned,
                       bool is_default) {
  constexpr int kPadding = 6;
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  if (is_default) {
    FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&face, -1, -1);
  }
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  const int shift = pressed ? 1 : 0;

  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      GetWindowTextW(item.hwndItem, text.data(), static_cast<int>(text.size()))));
  text = LinesOf(text);

  HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  RECT measured{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_NOPREFIX);
  const int text_width = measured.right - measured.left;
  const int text_height = measured.bottom - measured.top;
  const int height = face.bottom - face.top;
  int left = face.left + kPadding;
  if (!left_aligned) {
    const int content = kPictureSize + (text_width > 0 ? kPadding + text_width : 0);
    left = std::max<int>(face.left + kPadding, face.left + (face.right - face.left - content) / 2);
  }
  const int picture_top = face.top + (height - kPictureSize) / 2;
  if (picture) {
    const RECT box{left + shift, picture_top + shift, left + shift + kPictureSize,
                   picture_top + shift + kPictureSize};
    picture(dc, box, enabled);
  }
  RECT text_area{left + kPictureSize + kPadding + shift,
                 face.top + (height - text_height) / 2 + shift, face.right - kPadding + shift,
                 face.bottom};
  text_area.bottom = text_area.top + text_height;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area, DT_LEFT | DT_NOPREFIX);
  SelectObject(dc, old_font);

  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = face;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace talvik::ui::win32
