/*
 * Finds the data dictionary in a directory, reads it whole and turns its lines into descriptions
 * of tables. Each line goes to a parser that holds one table open: a T= line starts it, F= and I=
 * lines add to it, and the next T= line or the end of the text closes it. Only on closing is the
 * table checked as a whole and kept or left out. Trouble in a line becomes a numbered warning and
 * reading goes on, while a file that is too long or cannot be read in full ends in an exception.
 */
#include "engine/data_dictionary.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/dbf_header.h"
#include "engine/error.h"
#include "engine/field_descriptors.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/table_io.h"
#include "text/cp1251_text.h"

namespace talvik {
namespace {

// Far more than the dictionary of the largest configuration.
constexpr int64_t kLongestDictionary = int64_t{64} << 20;
// The most fields whose descriptors fit in a header of at most 65535 bytes.
constexpr size_t kMostFields = (65535 - kDbfHeaderSize - 1) / kDescriptorSize;

// Gives a view into the same text, as Columns() does, so the text must outlive the result.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The columns of a line after its "X=", each trimmed.
std::vector<std::string_view> Columns(std::string_view line) {
  std::vector<std::string_view> columns;
  // The line must have its two-character prefix; Line() has checked it before any call.
  line.remove_prefix(2);
  for (size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|')) {
    columns.push_back(Trimmed(line.substr(0, bar)));
    line.remove_prefix(bar + 1);
  }
  // What follows the last bar is a column too, even when empty, so two bars give three columns and
  // an empty one keeps its place.
  columns.push_back(Trimmed(line));
  return columns;
}

// The whole text must be the number: "", "8x" and a value too large for int give nothing. A minus
// is accepted, so callers check the range.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A name of a table or a field: ASCII letters, digits and '_'.
bool IsName(std::string_view name, size_t longest) {
  // The table's file name is made from such a name, so it cannot bring in a dot or a path
  // separator.
  if (name.empty() || name.size() > longest) return false;
  for (const char c : name) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

// The field of an F= line; nothing when the line is damaged.
std::optional<DictionaryField> FieldOf(std::string_view line) {
  const std::vector<std::string_view> columns = Columns(line);
  // The second column is not looked at, and columns past the fifth are ignored.
  if (columns.size() < 5 || !IsName(columns[0], 10) || columns[2].size() != 1) return std::nullopt;
  const std::optional<int> length = Number(columns[3]);
  const std::optional<int> precision = Number(columns[4]);
  if (!length || !precision || *precision < 0) return std::nullopt;
  DictionaryField field{std::string(columns[0]), columns[2][0], *length, *precision};
  switch (field.Type) {
    case 'C':
      if (field.Length < 1 || field.Length > 65535 || field.Precision != 0) return std::nullopt;
      break;
    case 'N':
      // The decimals must leave room for at least one more character: length 8 with 2 is accepted,
      // 2 with 2 is not.
      if (field.Length < 1 || field.Length > 255 || field.Precision >= field.Length) {
        return std::nullopt;
      }
      break;
    case 'D':
      if (field.Length != 8 || field.Precision != 0) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  return field;
}

// Builds the dictionary line by line: a table is kept once its lines have
// all been read well formed.
class Parser {
 public:
  void Line(int number, std::string_view line) {
    line = Trimmed(line);
    // D= lines are passed over without a warning, like blank lines and those starting with #.
    if (line.empty() || line.front() == '#' || line.starts_with("D=")) return;
    if (line.starts_with("T=")) {
      // The table before must be settled first, since StartTable() overwrites table_.
      Close();
      StartTable(number, line);
    } else if (line.starts_with("F=")) {
      AddField(number, line);
    } else if (line.starts_with("I=")) {
      // Without an open table the line is dropped silently.
      if (open_) table_.HasIndexes = true;
    } else {
      Warn(number, "строка не распознана, пропущена");
    }
  }

  // The last table has no T= line after it, so it is closed here. The dictionary is moved out:
  // call this once, after the last line.
  DataDictionary Finish() {
    Close();
    return std::move(dictionary_);
  }

 private:
  void StartTable(int number, std::string_view line) {
    const std::vector<std::string_view> columns = Columns(line);
    if (columns.size() < 4 || !IsName(columns[0], 64) || !IsName(columns[3], 64)) {
      Warn(number, "описание таблицы повреждено, таблица пропущена");
      return;
    }
    table_ = DictionaryTable{std::string(columns[0]),
                             Cp1251ToUtf8(columns[1]),
                             std::string(columns[3]) + ".DBF",
                             {},
                             false,
                             {}};
    open_ = true;
    damaged_ = false;
    // Kept for the warnings of Close(), which runs when a later line is being read but must name
    // the line where the table began.
    line_ = number;
  }

  void AddField(int number, std::string_view line) {
    if (!open_) {
      // After a damaged field one warning has covered the table, and its remaining F= lines stay
      // silent.
      if (!damaged_) Warn(number, "описание поля вне таблицы, пропущено");
      return;
    }
    const std::optional<DictionaryField> field = FieldOf(line);
    if (!field || table_.Fields.size() == kMostFields) {
      Warn(number, "описание поля повреждено, таблица " + table_.Name + " не сверяется");
      // No longer open, the half-read table is skipped by Close() and never reaches the
      // dictionary.
      open_ = false;
      damaged_ = true;
      return;
    }
    for (const DictionaryField& earlier : table_.Fields) {
      // Only the first repeated name is noted and warned of; after that Ambiguity is no longer
      // empty. The field is still added below, so it counts in the record's length.
      if (NamesEqualIgnoringCase(earlier.Name, field->Name) && table_.Ambiguity.empty()) {
        table_.Ambiguity = "поле " + field->Name + " описано в словаре дважды";
        Warn(number, "поле " + field->Name + " таблицы " + table_.Name + " описано второй раз");
      }
    }
    table_.Fields.push_back(*field);
  }

  void Close() {
    if (!open_) return;
    // Cleared before the checks, so that a second Close() without a new table does nothing.
    open_ = false;
    if (table_.Fields.empty()) {
      Warn(line_, "у таблицы " + table_.Name + " нет полей, таблица пропущена");
    } else if (table_.RecordLength() > 65535) {
      Warn(line_, "запись таблицы " + table_.Name + " длиннее 65535 байт, таблица пропущена");
    } else if (DictionaryTable* first = dictionary_.Find(table_.FileName)) {
      Warn(line_, "таблица " + table_.FileName + " описана второй раз, пропущена");
      // Which of the two is right cannot be told: neither rebuilds a header.
      if (first->Ambiguity.empty()) {
        first->Ambiguity =
            "таблица описана в словаре дважды (строка " + std::to_string(line_) + ")";
      }
    } else {
      // table_ is left moved from; nothing reads it until StartTable() fills it again, because
      // open_ is false.
      dictionary_.Tables.push_back(std::move(table_));
    }
  }

  void Warn(int number, const std::string& text) {
    dictionary_.Warnings.push_back("строка " + std::to_string(number) + ": " + text);
  }

  DataDictionary dictionary_;
  DictionaryTable table_;
  bool open_ = false;
  // The F= lines after a damaged one belong to a table already left out.
  bool damaged_ = false;
  int line_ = 0;
};

}  // namespace

int64_t DictionaryTable::RecordLength() const {
  // Starts at 1 for the flag byte in front of the fields. The sum is 64-bit so that a record over
  // the limit is measured correctly and can be refused.
  int64_t length = 1;
  for (const DictionaryField& field : Fields) length += field.Length;
  return length;
}

int64_t DictionaryTable::HeaderLength() const {
  // The last byte is the mark that ends the field descriptors.
  return static_cast<int64_t>(kDbfHeaderSize + kDescriptorSize * Fields.size() + 1);
}

// Names are compared with their extension and without regard to case. The pointer is into Tables
// and holds only until that vector changes.
const DictionaryTable* DataDictionary::Find(std::string_view file_name) const {
  for (const DictionaryTable& table : Tables) {
    if (NamesEqualIgnoringCase(table.FileName, file_name)) return &table;
  }
  return nullptr;
}

DictionaryTable* DataDictionary::Find(std::string_view file_name) {
  // std::as_const picks the other overload; without it this one would call itself for ever.
  // Casting const away is allowed because this object is not const.
  return const_cast<DictionaryTable*>(std::as_const(*this).Find(file_name));
}

DataDictionary ParseDataDictionary(std::string_view text) {
  Parser parser;
  // Lines end with CR LF as the platform writes them, or with LF or CR alone
  // after an editor or a transfer.
  for (int number = 1; !text.empty(); ++number) {
    const size_t end = text.find_first_of("\r\n");
    parser.Line(number, text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF counts as one line ending, which keeps the numbers in the warnings equal to those an
    // editor shows. Blank lines are counted as well.
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return parser.Finish();
}

std::optional<DataDictionary> ReadDataDictionary(const std::string& directory) {
  // The name as the platform writes it is the dictionary; another spelling
  // of it is read only when that one is missing, and the others are named.
  std::vector<std::string> names;
  for (const std::string& name : ListDirectory(directory)) {
    if (NamesEqualIgnoringCase(name, kDataDictionaryName)) names.push_back(name);
  }
  if (names.empty()) return std::nullopt;
  // Sorting makes the choice independent of the order in which the directory is listed; the
  // partition then brings the exact name to the front and keeps the rest sorted.
  std::sort(names.begin(), names.end());
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& name) { return name == kDataDictionaryName; });
  std::vector<std::string> others;
  for (size_t i = 1; i < names.size(); ++i) {
    others.push_back("в каталоге есть и " + names[i] + ", читается " + names[0]);
  }
  // Joined without a separator, so `directory` must end with its own.
  const std::string path = directory + names[0];
  const File file = File::OpenReadOnly(path);
  const int64_t size = file.Size();
  // Checked before the buffer is allocated, since the file is held in memory whole.
  if (size > kLongestDictionary) throw Error("файл длиннее 64 МБ, не читается");
  std::vector<uint8_t> bytes = AllocateBuffer(static_cast<size_t>(size));
  // Fewer bytes than the size just taken count as a failed read, so a partial dictionary is never
  // parsed.
  if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) ThrowReadError(path);
  DataDictionary dictionary = ParseDataDictionary(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The notes on other spellings go before the warnings about lines.
  dictionary.Warnings.insert(dictionary.Warnings.begin(), others.begin(), others.end());
  return dictionary;
}

}  // namespace talvik
