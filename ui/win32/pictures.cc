/*
 * Paints push buttons that carry a small picture beside their text, using plain GDI calls.
 * FrameGlyph and DrawnPicture paint nothing themselves: they return a function that draws when
 * called, so a picture can be chosen before there is a device context. DrawPictureButton paints
 * the face, works out where picture and text go, and calls that function with the picture's box.
 * Pens and brushes are held by Selected, which puts the device context back as it was.
 */
#include "ui/win32/pictures.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "ui/win32/controls.h"

namespace talvik::ui::win32 {
namespace {

// One pen or brush, selected into a device context for its lifetime and
// released after.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
  ~Selected() {
    // The old object goes back first, because GDI does not delete a pen or brush that is still
    // selected. Two of these in one scope end in reverse order, so each finds the context as it
    // left it.
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  // A copy would delete the same object twice.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

void Line(HDC dc, const RECT& box, COLORREF colour, int width,
          std::initializer_list<POINT> points) {
  Selected pen(dc, CreatePen(PS_SOLID, width, colour));
  bool first = true;
  for (const POINT& point : points) {
    if (first) {
      MoveToEx(dc, box.left + point.x, box.top + point.y, nullptr);
    } else {
      // LineTo leaves out its end point for a one-pixel pen: {1, 15} to {15, 15} covers columns 1
      // to 14.
      LineTo(dc, box.left + point.x, box.top + point.y);
    }
    first = false;
  }
}

void Box(HDC dc, const RECT& box, COLORREF fill, COLORREF outline, RECT area) {
  Selected pen(dc, CreatePen(PS_SOLID, 1, outline));
  Selected brush(dc, CreateSolidBrush(fill));
  // Rectangle leaves out the right and bottom edges: an area of {2, 2, 14, 5} covers columns 2 to
  // 13 and rows 2 to 4.
  Rectangle(dc, box.left + area.left, box.top + area.top, box.left + area.right,
            box.top + area.bottom);
}

// A sheet of paper with lines of text.
void Sheet(HDC dc, const RECT& box, bool enabled, RECT area) {
  const COLORREF ink = enabled ? RGB(0, 0, 128) : GetSysColor(COLOR_GRAYTEXT);
  Box(dc, box, RGB(255, 255, 255), enabled ? RGB(64, 64, 64) : ink, area);
  // For the area {3, 1, 14, 16} the lines fall on rows 4, 7, 10 and 13, clear of the outline.
  for (LONG y = area.top + 3; y < area.bottom - 2; y += 3) {
    Line(dc, box, ink, 1, {{area.left + 2, y}, {area.right - 2, y}});
  }
}

}  // namespace

Picture FrameGlyph(UINT type, UINT state) {
  return [type, state](HDC dc, const RECT& box, bool enabled) {
    RECT glyph = box;
    InflateRect(&glyph, -1, -1);
    DrawFrameControl(dc, &glyph, type, state | (enabled ? 0 : DFCS_INACTIVE));
  };
}

Picture DrawnPicture(Drawing drawing) {
  return [drawing](HDC dc, const RECT& box, bool enabled) {
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const auto colour = [enabled, grey](COLORREF c) { return enabled ? c : grey; };
    switch (drawing) {
      case Drawing::kMagnifier: {
        Selected pen(dc, CreatePen(PS_SOLID, 2, colour(RGB(0, 0, 128))));
        Selected glass(dc, CreateSolidBrush(RGB(255, 255, 255)));
        Ellipse(dc, box.left + 2, box.top + 2, box.left + 11, box.top + 11);
        Line(dc, box, colour(RGB(128, 64, 0)), 3, {{10, 10}, {14, 14}});
        return;
      }
      case Drawing::kDocument:
        Sheet(dc, box, enabled, RECT{3, 1, 14, 16});
        return;
      case Drawing::kRepaired:
        Sheet(dc, box, enabled, RECT{2, 1, 12, 16});
        Line(dc, box, colour(RGB(0, 128, 0)), 2, {{6, 10}, {9, 13}, {15, 5}});
        return;
      case Drawing::kRecords:
        for (LONG top : {2, 6, 10}) {
          Box(dc, box, colour(RGB(16, 132, 208)), colour(RGB(0, 0, 128)),
              RECT{2, top, 14, top + 3});
        }
        Line(dc, box, colour(RGB(0, 0, 0)), 1, {{1, 15}, {15, 15}});
        return;
      case Drawing::kCheckMark:
        Line(dc, box, colour(RGB(0, 128, 0)), 2, {{3, 8}, {6, 11}, {13, 4}});
        return;
      case Drawing::kCross:
        Line(dc, box, colour(RGB(192, 0, 0)), 2, {{4, 4}, {12, 12}});
        Line(dc, box, colour(RGB(192, 0, 0)), 2, {{12, 4}, {4, 12}});
        return;
      case Drawing::kFolder: {
        Selected pen(dc, CreatePen(PS_SOLID, 1, colour(RGB(128, 96, 0))));
        Selected brush(dc,
                       CreateSolidBrush(enabled ? RGB(240, 200, 80) : GetSysColor(COLOR_BTNFACE)));
        // Polygon takes points of the device context, so the box's corner is added here; it joins
        // the last point to the first.
        const POINT outline[] = {{box.left + 1, box.top + 3},   {box.left + 6, box.top + 3},
                                 {box.left + 7, box.top + 5},   {box.left + 14, box.top + 5},
                                 {box.left + 14, box.top + 13}, {box.left + 1, box.top + 13}};
        Polygon(dc, outline, 6);
        return;
      }
      case Drawing::kCopies:
        Sheet(dc, box, enabled, RECT{1, 1, 10, 12});
        // Drawn second, this sheet covers the lower right corner of the first.
        Sheet(dc, box, enabled, RECT{6, 5, 15, 16});
        return;
    }
  };
}

void DrawPictureButton(const DRAWITEMSTRUCT& item, const Picture& picture, bool left_aligned,
                       bool is_default) {
  // The designed 6-pixel padding and 16-pixel picture, scaled.
  const Resolution resolution = Resolution::Of(item.hwndItem);
  const int padding = resolution.Scaled(6);
  const int picture_size = resolution.Scaled(kPictureSize);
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

  // GetWindowTextW counts the closing null in the size it is given, hence the extra character; the
  // resize then cuts it off.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      GetWindowTextW(item.hwndItem, text.data(), static_cast<int>(text.size()))));
  text = LinesOf(text);

  // The font belongs to the control, so it is not held by Selected, which would delete it.
  HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  RECT measured{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_NOPREFIX);
  const int text_width = measured.right - measured.left;
  const int text_height = measured.bottom - measured.top;
  const int height = face.bottom - face.top;
  int left = face.left + padding;
  if (!left_aligned) {
    // With a face 100 wide, padding 6 and text 40 wide, the content is 16 + 6 + 40 = 62 and starts
    // 19 from the left edge. Text 80 wide would give -1, so the padding is the least.
    const int content = picture_size + (text_width > 0 ? padding + text_width : 0);
    left = std::max<int>(face.left + padding, face.left + (face.right - face.left - content) / 2);
  }
  const int picture_top = face.top + (height - picture_size) / 2;
  if (picture) {
    const RECT box{left + shift, picture_top + shift, left + shift + picture_size,
                   picture_top + shift + picture_size};
    picture(dc, box, enabled);
  }
  RECT text_area{left + picture_size + padding + shift,
                 face.top + (height - text_height) / 2 + shift, face.right - padding + shift,
                 face.bottom};
  text_area.bottom = text_area.top + text_height;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area, DT_LEFT | DT_NOPREFIX);
  SelectObject(dc, old_font);

  // DrawFocusRect inverts pixels, so it comes last, over a freshly painted face; a second call on
  // the same place would erase it.
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = face;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace talvik::ui::win32
