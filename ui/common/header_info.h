#pragma once

// The header information window, without the window: what it
// shows for a table of the file list and in which colours. Seven read-only
// fields in one column: version, date of last update, header length, record
// count, record length (the header as it stands, damaged or not), the
// table's measured length and the deleted-record count of the file list's
// selected entry. The length is navy when it agrees with a header that can
// be trusted and red otherwise; the deleted count is navy for none, maroon
// for 1 to 10 and red above 10, where the scan marks the table as
// fragmented. The caption is the full path of the table shown.
//
// A fill sets the caption first, then reads the header; a table that
// cannot be opened ends the fill there with every field empty, so nothing
// of another table stays under its name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/common/colours.h"
#include "workflow/header_text.h"

namespace talvik {
struct TableCheck;
class FileList;
}  // namespace talvik

namespace talvik::ui::common {

struct HeaderWindowDesign {
  static constexpr int kClientWidth = 225;
  static constexpr int kClientHeight = 219;
};

// The fields from top to bottom (talvik::HeaderRow).
using HeaderRow = talvik::HeaderRow;
using enum talvik::HeaderRow;

// The designed name of a field's edit and its label, line breaks "\r\n".
struct HeaderRowDesign {
  const char* edit_name;
  const char* label;
};
inline constexpr std::array<HeaderRowDesign, kHeaderRows> kHeaderRowDesigns = {{
    {"eVersion", kHeaderLabels[kVersionRow]},
    {"eDate", kHeaderLabels[kUpdateDateRow]},
    {"eHeaderSize", kHeaderLabels[kHeaderLengthRow]},
    {"eNumRecs", kHeaderLabels[kRecordCountRow]},
    {"eRecordSize", kHeaderLabels[kRecordLengthRow]},
    {"eSize", kHeaderLabels[kFileLengthRow]},
    {"eDeleted", kHeaderLabels[kDeletedCountRow]},
}};

// The colour of the length: navy when the table is consistent, red when not.
Rgb FileLengthColour(bool consistent);
// The colour of the deleted count: navy up to 0, maroon up to the
// fragmentation threshold (10), red above it.
Rgb DeletedCountColour(int32_t deleted);

// What one fill shows.
struct HeaderFields {
  // In the order of HeaderRow, each a plain decimal number; the date is
  // day-month-year, each byte unsigned, the year byte as stored
  // (HeaderTexts).
  std::array<std::string, kHeaderRows> texts;
  Rgb file_length_colour;
  Rgb deleted_colour;
};
// `deleted`: nothing when the records were not counted (DeletedCountText).
HeaderFields HeaderFieldsOf(const TableCheck& dbf, bool consistent, std::optional<int32_t> deleted);
// Every field empty, in the colours of a sound table.
HeaderFields EmptyHeaderFields();

// The port to the window.
class HeaderInfoView {
 public:
  virtual ~HeaderInfoView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowFields(const HeaderFields& fields) = 0;
};

// ShowHeaderInfo: fills `view` for the table at `path`, the full path of
// `list`'s selected entry, with that entry's deleted count ("не подсчитано"
// where its records were not counted, or none is selected). Reads the header afresh (CheckHeader),
// except for the table a scan or run holds open right now (list.InHandIndex()): opening it again
// would fail, or break the guard of a repair or pack (file_io.h), so its
// fields are what the scan measured of it. Neither shows the window nor
// brings it to the front. Throws talvik::Error ("Cannot open file PATH")
// when the table cannot be opened, after the caption was set and the fields
// emptied.
void ShowHeaderInfo(HeaderInfoView& view, const FileList& list, const std::string& path);
// Shows no table: `caption` says why, every field empty.
void ShowNoHeaderInfo(HeaderInfoView& view, const std::string& caption);

}  // namespace talvik::ui::common
