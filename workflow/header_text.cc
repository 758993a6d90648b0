/*
 * Turns a table's header and measured length into strings indexed by HeaderRow, so each lines up
 * with its label in kHeaderLabels.
 */
#include "workflow/header_text.h"

#include "engine/dbf.h"

namespace talvik {

std::string UpdateDateText(const DbfHeader& header) {
  if (header.UpdateDay == 0 || header.UpdateMonth == 0) return "";
  return std::to_string(header.UpdateDay) + "-" + std::to_string(header.UpdateMonth) + "-" +
         std::to_string(1900 + header.UpdateYear);
}

std::string DeletedCountText(std::optional<int32_t> deleted) {
  // Tests presence, not value: a counted 0 gives "0", and only an empty optional gives
  // kNotCountedText.
  return deleted ? std::to_string(*deleted) : kNotCountedText;
}

std::array<std::string, kHeaderRows> HeaderTexts(const TableCheck& dbf,
                                                 const std::string& deleted) {
  const DbfHeader& header = dbf.Header;
  // Filled by enumerator: a row added to HeaderRow but not assigned below would stay an empty
  // string.
  std::array<std::string, kHeaderRows> texts;
  texts[kVersionRow] = std::to_string(header.Version);
  texts[kUpdateDateRow] = UpdateDateText(header);
  texts[kHeaderLengthRow] = std::to_string(header.HeaderLength);
  texts[kRecordCountRow] = std::to_string(header.RecordCount);
  texts[kRecordLengthRow] = std::to_string(header.RecordLength);
  texts[kFileLengthRow] = std::to_string(dbf.FileLength);
  texts[kDeletedCountRow] = deleted;
  return texts;
}

}  // namespace talvik
