#include "engine/header_rebuild.h"

#include <algorithm>
#include <string>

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
// Records looked at in each of the samples, at the start, the middle and the
// end of the file.
constexpr int64_t kSampleRecords = 100;
// How far into the file the damage that destroyed the header may have
// reached: the first sound record must begin before this.
constexpr int64_t kFrontDamageReach = 64 * 1024;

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

// Nothing may stand under the name of the saved header.
bool NeverReplaced(int64_t, std::span<const uint8_t>) { return false; }

// Whether a 32-byte slot still reads as a field descriptor: a name of
// letters, digits and '_' padded with zeros, and a type letter. Anything
// else there was destroyed with the header.
bool LooksLikeDescriptor(std::span<const uint8_t> slot) {
  size_t name = 0;
  while (name < 11 && slot[name] != 0) {
    const uint8_t c = slot[name];
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
    ++name;
  }
  if (name == 0) return false;
  for (size_t at = name; at < 11; ++at) {
    if (slot[at] != 0) return false;
  }
  return slot[11] >= 'A' && slot[11] <= 'Z';
}

// "NAME T LENGTH" and, for a number, ",DECIMALS".
std::string DescriptorText(const FieldDescriptor& field) {
  // Appended piece by piece: a short literal before a temporary string
  // sets off a false -Wrestrict in 32-bit GCC.
  std::string text = field.Name;
  text += ' ';
  text += field.Type;
  text += ' ';
  text += std::to_string(field.Length);
  if (field.Type == 'N') {
    text += ',';
    text += std::to_string(field.Decimals);
  }
  return text;
}

// Why the descriptors and the terminator that survive in `bytes` (the
// file's first bytes, as many as the dictionary's header plus a descriptor)
// disagree with the dictionary's `fields`; empty when they agree or none
// survive.
std::string DescriptorDisagreement(std::span<const uint8_t> bytes,
                                   const std::vector<FieldDescriptor>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto slot = bytes.subspan(kDbfHeaderSize + i * kDescriptorSize, kDescriptorSize);
    if (slot[0] == kDescriptorTerminator) {
      return "описания полей в файле кончаются на поле " + std::to_string(i + 1) +
             ", в словаре их " + std::to_string(fields.size());
    }
    if (!LooksLikeDescriptor(slot)) continue;
    const FieldDescriptor found = DescriptorFrom(slot);
    const FieldDescriptor& wanted = fields[i];
    if (!NamesEqualIgnoringCase(found.Name, wanted.Name) || found.Type != wanted.Type ||
        found.Length != wanted.Length ||
        (wanted.Type == 'N' && found.Decimals != wanted.Decimals)) {
      return "поле " + std::to_string(i + 1) + " в файле " + DescriptorText(found) +
             ", по словарю " + DescriptorText(wanted);
    }
  }
  const size_t end = kDbfHeaderSize + fields.size() * kDescriptorSize;
  if (bytes[end] != kDescriptorTerminator && bytes.size() >= end + kDescriptorSize &&
      LooksLikeDescriptor(bytes.subspan(end, kDescriptorSize))) {
    return "в файле описано больше полей, чем по словарю (" + std::to_string(fields.size()) + ")";
  }
  return {};
}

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
  // Bytes 12-15 of each descriptor stay zero, as the platform writes them.
  for (const DictionaryField& field : entry.Fields) {
    std::copy_n(field.Name.begin(), std::min<size_t>(field.Name.size(), 10),
                header.begin() + static_cast<std::ptrdiff_t>(at));
    header[at + 11] = static_cast<uint8_t>(field.Type);
    header[at + 16] = static_cast<uint8_t>(field.Length & 0xFF);
    header[at + 17] = static_cast<uint8_t>(field.Type == 'C' ? field.Length >> 8 : field.Precision);
    at += kDescriptorSize;
  }
  header[at] = kDescriptorTerminator;
  return header;
}

HeaderRebuild PlanHeaderRebuild(const File& table, const DictionaryTable& entry) {
  HeaderRebuild plan;
  if (!entry.Ambiguity.empty()) {
    plan.Refusal = entry.Ambiguity;
    return plan;
  }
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
  const std::vector<FieldDescriptor> fields = DescriptorsOf(entry);
  std::vector<uint8_t> front = AllocateBuffer(static_cast<size_t>(header_length) + kDescriptorSize);
  front.resize(table.ReadAt(0, front.data(), front.size()));
  if (std::string why = DescriptorDisagreement(front, fields); !why.empty()) {
    plan.Refusal = "описания полей, уцелевшие в файле, не совпадают со словарем: " + why;
    return plan;
  }
  // The records run to the last slot that looks like one of the entry's;
  // the bytes after it are stray.
  const std::vector<uint8_t> header = HeaderFromDictionary(entry, 0, {});
  const RecordShape shape(header, static_cast<size_t>(record_length));
  const int64_t count = SlotsToLastRecord(table, shape, record_length, header_length,
                                          (length - header_length) / record_length);
  if (count == 0) {
    plan.Refusal = "ни одно место файла не похоже на запись таблицы по словарю";
    return plan;
  }
  // The records end where the file does, or at the end mark (stray bytes
  // may follow it); anywhere else, the dictionary's records do not fit.
  const int64_t records_end = header_length + count * record_length;
  uint8_t mark = 0;
  if (records_end != length && (table.ReadAt(records_end, &mark, 1) != 1 || mark != kEofMark)) {
    plan.Refusal = "длина файла не сходится с размером записи по словарю (" +
                   std::to_string(record_length) + " байт)";
    return plan;
  }
  // Every record looked at must be sound by the entry's fields: from the
  // first sound one on (the damage that destroyed the header may have
  // reached the first records), around the middle, and at the end. The
  // first sound one, found at the records' own places, shows that they
  // begin where the rebuilt header ends.
  std::vector<uint8_t> record = AllocateBuffer(static_cast<size_t>(record_length));
  int64_t first = 0;
  for (; first < count && header_length + first * record_length < kFrontDamageReach; ++first) {
    const int64_t at = header_length + first * record_length;
    if (table.ReadAt(at, record.data(), record.size()) != record.size()) {
      ThrowReadError(table.path());
    }
    if (RecordDamage(record, fields) == 0) break;
  }
  if (first == count || header_length + first * record_length >= kFrontDamageReach) {
    plan.Refusal = "в начале файла нет ни одной целой записи таблицы по словарю";
    return plan;
  }
  // The samples, each begun no earlier than the one before ends.
  int64_t looked_to = first;
  for (const int64_t wanted : {first, count / 2 - kSampleRecords / 2, count - kSampleRecords}) {
    const int64_t from = std::max(wanted, looked_to);
    const int64_t to = std::min(count, from + kSampleRecords);
    RecordReader reader(table, record_length, header_length + from * record_length, to - from);
    int64_t index = from;
    for (auto chunk = reader.Next(); !chunk.empty(); chunk = reader.Next()) {
      for (size_t at = 0; at < chunk.size(); at += static_cast<size_t>(record_length), ++index) {
        if (RecordDamage(chunk.subspan(at, static_cast<size_t>(record_length)), fields) != 0) {
          plan.Refusal =
              "запись " + std::to_string(index + 1) + " не похожа на запись таблицы по словарю";
          return plan;
        }
      }
    }
    if (index < to) ThrowReadError(table.path());
    looked_to = std::max(looked_to, to);
  }
  plan.RecordCount = count;
  plan.Header = HeaderFromDictionary(entry, count, table.LastWriteDate());
  return plan;
}

namespace {

// Whether what stands under `saved_path` is the very header `old` that the
// rebuild would keep there: a rebuild killed after it was saved left it.
bool HoldsTheSameHeader(const std::string& saved_path, const std::vector<uint8_t>& old) {
  try {
    const File saved = File::OpenReadOnly(saved_path);
    if (saved.Size() != static_cast<int64_t>(old.size())) return false;
    std::vector<uint8_t> bytes = AllocateBuffer(old.size());
    return saved.ReadAt(0, bytes.data(), bytes.size()) == bytes.size() && bytes == old;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

void RebuildHeldHeader(WorkingState& ws, File& table, const std::string& path,
                       const HeaderRebuild& plan) {
  std::vector<uint8_t> old = AllocateBuffer(plan.Header.size());
  if (table.ReadAt(0, old.data(), old.size()) != old.size()) ThrowReadError(path);
  const std::string saved_path = path + kSavedHeaderSuffix;
  const std::string directory = DirectoryOf(path);
  // A saved header of an earlier attempt that was cut short is this very
  // header: it is the way back already, and stays.
  const bool reused =
      PathExists(saved_path) && !IsSymbolicLink(saved_path) && HoldsTheSameHeader(saved_path, old);
  File saved;
  if (!reused) {
    try {
      saved = File::CreateNew(saved_path, FileNameOf(saved_path), NeverReplaced);
    } catch (const Error& error) {
      if (PathExists(saved_path)) {
        throw TableLeftAsIs(
            path,
            kNoRebuildLine +
                std::string("прежний заголовок некуда сохранить: " + FileNameOf(saved_path) +
                            " уже есть и хранит не этот заголовок; перенесите его в другое место "
                            "и исправьте файлы снова"));
      }
      throw TableLeftAsIs(
          path,
          kNoRebuildLine + std::string("прежний заголовок некуда сохранить: ") + error.what());
    }
  }
  // Whether the table may differ from what it was: then the saved header
  // stays, whatever happens, for it is the way back.
  bool table_touched = false;
  try {
    if (reused) {
      SyncFile(saved_path);
    } else {
      saved.WriteAt(0, old.data(), old.size());
      saved.Sync();
      saved.Close();
    }
    SyncDirectory(directory.empty() ? "." : directory);
    DeleteIndexFileOf(path);
    ws.ReindexNeeded = true;
    table_touched = true;
    table.WriteAt(0, plan.Header.data(), plan.Header.size());
    table.Sync();
  } catch (const Error& failure) {
    std::string put_back_failure;
    try {
      if (table_touched) {
        table.WriteAt(0, old.data(), old.size());
        table.Sync();
        table_touched = false;
      }
    } catch (const Error& error) {
      put_back_failure = error.what();
    }
    // A table left as it was needs no saved header, and one left behind
    // would stand in the way of the next attempt; one found there stays.
    if (!table_touched && !reused) {
      saved.Close();
      RemoveFile(saved_path);
    }
    if (!put_back_failure.empty()) throw PutBackFailed(path, failure, put_back_failure);
    throw;
  }
}

}  // namespace talvik
