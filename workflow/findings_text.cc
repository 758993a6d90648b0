/*
 * Puts the results of a check into Russian remarks for the user. Each text function returns an
 * empty string when it has nothing to report, and FindingLines relies on that: it asks for the
 * remark on the structure, the records, the index and the size, and keeps those that are not
 * empty. The functions only read what they are given and hold no state.
 */
#include "workflow/findings_text.h"

#include "engine/dbf_header.h"
#include "engine/names.h"
#include "text/russian_text.h"
#include "workflow/file_list.h"

namespace talvik {
namespace {

// Each set bit adds one word, in the fixed order below: kBadDate with kBadNumber gives "число,
// дата".
std::string KindsText(unsigned kinds) {
  std::string text;
  const auto add = [&text](const char* what) {
    if (!text.empty()) text += ", ";
    text += what;
  };
  if ((kinds & kBadFlag) != 0) add("флаг записи");
  if ((kinds & kForeignByte) != 0) add("байт 00 или 1A");
  if ((kinds & kBadNumber) != 0) add("число");
  if ((kinds & kBadDate) != 0) add("дата");
  if ((kinds & kBadLogical) != 0) add("логическое поле");
  return text;
}

// "1 место", "2 места", "5 мест".
std::string PlacesText(int64_t places) { return CountedNoun(places, "место", "места", "мест"); }

}  // namespace

std::string StructureMismatchText(const DictionaryCheck& check) {
  if (check.Verdict != DictionaryVerdict::kMismatch) return "";
  std::string text = kStructureMismatchText;
  for (size_t i = 0; i < check.Differences.size(); ++i) {
    if (i > 0) text += "; ";
    text += check.Differences[i];
  }
  return text;
}

std::string DictionaryFindingText(const DictionaryCheck& check) {
  switch (check.Verdict) {
    case DictionaryVerdict::kMismatch:
      return StructureMismatchText(check);
    case DictionaryVerdict::kRebuildable:
      return kRebuildableText;
    case DictionaryVerdict::kNotRebuildable:
      // Only the first difference is given as the reason; with none, the fixed text stands alone.
      return kNotRebuildableText + (check.Differences.empty() ? "" : check.Differences.front());
    case DictionaryVerdict::kAbsent:
    case DictionaryVerdict::kMatch:
      break;
  }
  return "";
}

std::string DamagedRangeText(const DamagedRange& range) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
  // literal followed by a temporary string in 32-bit builds.
  std::string text = "записи ";
  text += std::to_string(range.FirstRecord);
  // A range of a single record is written as one number: 5 to 5 gives "записи 5", 5 to 8 gives
  // "записи 5-8".
  if (range.LastRecord != range.FirstRecord) {
    text += '-';
    text += std::to_string(range.LastRecord);
  }
  text += ", байты ";
  text += std::to_string(range.FirstByte);
  text += '-';
  // EndByte is one past the last damaged byte, while the text names the last one: FirstByte 10 and
  // EndByte 20 read "10-19".
  text += std::to_string(range.EndByte - 1);
  if (range.OnBlockBoundaries()) {
    text += ", по границам блоков 4 КБ (похоже на потерянный блок диска)";
  }
  text += ": ";
  text += KindsText(range.Kinds);
  return text;
}

std::string DamagedRecordsText(const RecordScan& scan) {
  if (!scan.Damaged()) return "";
  std::string text = "записи ";
  for (size_t i = 0; i < scan.Ranges.size(); ++i) {
    const DamagedRange& range = scan.Ranges[i];
    if (i > 0) text += ", ";
    text += std::to_string(range.FirstRecord);
    if (range.LastRecord != range.FirstRecord) {
      text += "–";
      text += std::to_string(range.LastRecord);
    }
  }
  // The scan may list fewer ranges than it found; the rest appear as a number only. Ranges 3 and 7
  // to 9 with 4 left out read "записи 3, 7–9, и еще мест: 4".
  if (scan.RangesLeftOut > 0) {
    text += ", и еще мест: ";
    text += std::to_string(scan.RangesLeftOut);
  }
  return text;
}

std::string UncheckedText(const std::string& reason) { return kUncheckedText + reason; }

std::string DamageSummaryText(const RecordScan& scan) {
  if (!scan.Damaged()) return "";
  // Counts the ranges left out as well: 20 listed and 5 left out make 25 places.
  const int64_t places = static_cast<int64_t>(scan.Ranges.size()) + scan.RangesLeftOut;
  std::string text = "повреждены записи: ";
  text += std::to_string(scan.DamagedRecords);
  text += " (";
  text += PlacesText(places);
  text += ')';
  return text;
}

bool NearSizeLimit(const TableCheck& measured) {
  // Past the limit itself, the table is reported as too large instead.
  return measured.FileLength >= kNearSizeLimit && measured.FileLength <= kMaxTableLength;
}

int64_t PackFrees(const FileEntry& entry) {
  if (!entry.Measured) return 0;
  // Widened before multiplying, as the product can exceed 32 bits: 3,000,000 deleted records of
  // 1,000 bytes are 3,000,000,000 bytes, above the int32_t maximum of 2,147,483,647.
  return int64_t{entry.DeletedCount} * entry.Measured->Header.RecordLength;
}

std::string SizeLimitText(const FileEntry& entry) {
  // The test for a measurement must come first, since the next one dereferences it.
  if (!entry.Measured || !NearSizeLimit(*entry.Measured)) return "";
  std::string text = kNearSizeLimitText;
  text += ", упаковка освободит ";
  text += std::to_string(PackFrees(entry));
  text += " байт";
  return text;
}

std::vector<std::string> FindingLines(const FileEntry& entry) {
  std::vector<std::string> lines;
  // The order of this list is the order of the lines in the tip. `line` is a copy because the
  // elements of an initializer list are const; the copy can then be moved into the result.
  for (std::string line :
       {DictionaryFindingText(entry.Dictionary),
        entry.Records ? DamageSummaryText(*entry.Records) : std::string(),
        entry.Index && entry.Index->Faulty() ? entry.Index->Reason : std::string(),
        SizeLimitText(entry)}) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace talvik
