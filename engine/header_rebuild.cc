#include "engine/header_rebuild.h"

#include <algorithm>

#include "engine/dbf.h"
#include "engine/dbf_header.h"
#include "engine/error.h"
#include "engine/field_descriptors.h"
#include "engine/names.h"
#include "engine/record_scan.h"
#include "engine/table_io.h"

namespace talvik {
namespace {

constexpr uint8_t kVersion = 0x03;
constexpr size_t kIndexFlagAt = 28;
// How many slots at the end are looked at for stray bytes.
constexpr int64_t kStraySlotsLookedAt = 64;

std::vector<FieldDescriptor> DescriptorsOf(const DictionaryTable& entry) {
  std::vector<FieldDescriptor> fields;
  for (const DictionaryField& field : entry.Fields) {
    fields.push_back(
        {field.Name, field.Type, field.Length, field.Type == 'N' ? field.Precision : 0});
  }
  return fields;
}

void Put(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsRecordFlag(uint8_t flag) { return flag == kLiveFlag || flag == kDeletedFlag; }

// Nothing may stand under the name of the saved header.
bool NeverReplaced(int64_t, std::span<const uint8_t>) { return false; }

}  // namespace

std::vector<uint8_t> HeaderFromDictionary(const DictionaryTable& entry, int64_t count,
                                          const File::Date& date) {
  std::vector<uint8_t> header(static_cast<size_t>(entry.HeaderLength()), 0);
  header[0] = kVersion;
  header[1] = static_cast<uint8_t>(date.year_since_1900);
  header[2] = static_cast<uint8_t>(date.month);
  header[3] = static_cast<uint8_t>(date.day);
  Put(header, 4, static_cast<uint64_t>(count), 4);
  Put(header, 8, static_cast<uint64_t>(entry.HeaderLength()), 2);
  Put(header, 10, static_cast<uint64_t>(entry.RecordLength()), 2);
  header[kIndexFlagAt] = entry.HasIndexes ? 1 : 0;
  size_t at = kDbfHeaderSize;
  uint64_t offset = 1;
  for (const DictionaryField& field : entry.Fields) {
    std::copy_n(field.Name.begin(), std::min<size_t>(field.Name.size(), 10),
                header.begin() + static_cast<std::ptrdiff_t>(at));
    header[at + 11] = static_cast<uint8_t>(field.Type);
    Put(header, at + 12, offset, 4);
    header[at + 16] = static_cast<uint8_t>(field.Length & 0xFF);
    header[at + 17] = static_cast<uint8_t>(field.Type == 'C' ? field.Length >> 8 : field.Precision);
    offset += static_cast<uint64_t>(field.Length);
    at += kDescriptorSize;
  }
  header[at] = kDescriptorTerminator;
  return header;
}

HeaderRebuild PlanHeaderRebuild(const File& table, const DictionaryTable& entry) {
  HeaderRebuild plan;
  const int64_t length = table.Size();
  const int64_t header_length = entry.HeaderLength();
  const int64_t record_length = entry.RecordLength();
  if (length < header_length) {
    plan.Refusal = "файл короче заголовка по словарю (" + std::to_string(header_length) + " байт)";
    return plan;
  }
  if (length > kMaxTableLength) {
    plan.Refusal = "файл длиннее 2 ГБ";
    return plan;
  }
  std::vector<uint8_t> record = AllocateBuffer(static_cast<size_t>(record_length));
  const auto read = [&](int64_t index) {
    const int64_t at = header_length + index * record_length;
    if (table.ReadAt(at, record.data(), record.size()) != record.size())
      ThrowReadError(table.path());
  };
  int64_t count = (length - header_length) / record_length;
  for (int64_t looked = 0; count > 0 && looked < kStraySlotsLookedAt; ++looked) {
    read(count - 1);
    if (IsRecordFlag(record[0])) break;
    --count;
  }
  // The records end where the file does, or at the end mark (stray bytes
  // may follow it); anywhere else, the dictionary's records do not fit.
  const int64_t records_end = header_length + count * record_length;
  uint8_t mark = 0;
  if (records_end != length && (table.ReadAt(records_end, &mark, 1) != 1 || mark != EofMark)) {
    plan.Refusal = "длина файла не сходится с размером записи по словарю (" +
                   std::to_string(record_length) + " байт)";
    return plan;
  }
  const std::vector<FieldDescriptor> fields = DescriptorsOf(entry);
  const int64_t sampled = std::min(count, kRecordsSampled);
  int64_t sound = 0;
  for (int64_t k = 0; k < sampled; ++k) {
    read(k * count / sampled);
    sound += RecordDamage(record, fields) == 0;
  }
  if (sound * 100 < sampled * kSoundPercentNeeded) {
    plan.Refusal = "данные не похожи на записи таблицы по словарю (годных записей " +
                   std::to_string(sound) + " из " + std::to_string(sampled) + " проверенных)";
    return plan;
  }
  plan.RecordCount = count;
  plan.Header = HeaderFromDictionary(entry, count, table.LastWriteDate());
  return plan;
}

void RebuildHeldHeader(WorkingState& ws, File& table, const std::string& path,
                       const HeaderRebuild& plan) {
  std::vector<uint8_t> old = AllocateBuffer(plan.Header.size());
  if (table.ReadAt(0, old.data(), old.size()) != old.size()) ThrowReadError(path);
  const std::string saved_path = path + kSavedHeaderSuffix;
  File saved;
  try {
    saved = File::CreateNew(saved_path, FileNameOf(saved_path), NeverReplaced);
  } catch (const Error& error) {
    throw TableLeftAsIs(path + kNoRebuildLine +
                        "прежний заголовок некуда сохранить: " + error.what());
  }
  // Whether the table may differ from what it was: then the saved header
  // stays, whatever happens, for it is the way back.
  bool table_touched = false;
  try {
    saved.WriteAt(0, old.data(), old.size());
    saved.Sync();
    saved.Close();
    const std::string directory = DirectoryOf(path);
    SyncDirectory(directory.empty() ? "." : directory);
    DeleteIndexFileOf(path);
    ws.ReindexNeeded = true;
    table_touched = true;
    table.WriteAt(0, plan.Header.data(), plan.Header.size());
    table.Sync();
  } catch (const Error&) {
    try {
      if (table_touched) {
        table.WriteAt(0, old.data(), old.size());
        table.Sync();
        table_touched = false;
      }
    } catch (const Error&) {
      // The first failure is the one to report; the old bytes are saved.
    }
    // A table left as it was needs no saved header, and one left behind
    // would stand in the way of the next attempt.
    if (!table_touched) {
      saved.Close();
      RemoveFile(saved_path);
    }
    throw;
  }
}

}  // namespace talvik
