#include "engine/cdx_check.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/dbf.h"
#include "engine/error.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/table_io.h"
#include "text/cp1251_text.h"
#include "text/escaping.h"
#include "text/russian_text.h"

namespace talvik {
namespace {

// "1 запись", "2 записи", "5 записей".
std::string Records(int64_t count) { return CountedNoun(count, "запись", "записи", "записей"); }

std::string TagName(const IndexTag& tag) { return "тег " + Cp1251ToUtf8(tag.Name); }
std::string InTag(const IndexTag& tag) { return "в теге " + Cp1251ToUtf8(tag.Name); }

// A key as the reasons show it: in UTF-8, its trailing spaces left out.
std::string ShownKey(std::string_view key) {
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return "«" + EscapeControlCharacters(Cp1251ToUtf8(key)) + "»";
}

// The deep check found its first difference: the walk stops.
struct KeysDiffer {};

}  // namespace

// The records one tag holds, a bit each, and what it ought to hold; for
// the keys, the sum of a hash of each (record, key) pair the index holds and
// of each the records give: a multiset compared in one pass, in fixed memory.
struct IndexMatch::TagRecords {
  const IndexTag* tag = nullptr;
  ForClause clause = ForClause::kEveryRecord;
  KeyPad pad;
  int64_t keys = 0;
  std::vector<uint64_t> held;               // bit (record - 1) % 64 of word (record - 1) / 64
  std::optional<KeyExpression> expression;  // compared in the pass when set
  uint64_t index_sum = 0;
  uint64_t table_sum = 0;
  int64_t keys_computed = 0;
  bool key_not_computed = false;  // a record gave no key: the sums say nothing
  bool length_differs = false;    // the expression's keys are of another length
  // The key of an expression that reads no field ("D"), and whether a key
  // of the index differs from it.
  std::optional<std::string> constant;
  bool constant_differs = false;
};

namespace {

// splitmix64's finish: every bit of `x` stirred into every bit of the result.
uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A hash of a record's number and key, summed over a tag (mod 2^64): the
// key taken eight bytes at a time, each word multiplied in, then the whole
// stirred once (Mix), so that a sum of many is as good as one.
uint64_t KeyHash(uint32_t record, std::span<const uint8_t> key) {
  uint64_t hash = (uint64_t{record} << 32 | key.size()) * 0x9e3779b97f4a7c15ULL;
  size_t at = 0;
  for (; at + 8 <= key.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + at, 8);
    hash = std::rotl((hash ^ word) * 0xff51afd7ed558ccdULL, 29);
  }
  if (at < key.size()) {
    // Byte by byte: a copy of a few bytes into the word would stall the
    // load that follows it.
    uint64_t rest = 0;
    for (size_t k = at; k < key.size(); ++k) rest = rest << 8 | key[k];
    hash = std::rotl((hash ^ rest) * 0xc4ceb9fe1a85ec53ULL, 29);
  }
  return Mix(hash);
}

// Whether a tag of `clause` holds a record with deletion flag `flag`.
bool TagHolds(ForClause clause, uint8_t flag) {
  const bool deleted = flag == kDeletedFlag;
  return clause == ForClause::kEveryRecord ||
         (clause == ForClause::kLiveRecords ? !deleted
                                            : clause == ForClause::kDeletedOnly && deleted);
}

}  // namespace

std::optional<std::string> FindIndexFile(const std::string& table_path) {
  const std::string index = IndexFilePath(table_path);
  if (NamesEqualIgnoringCase(index, table_path)) return std::nullopt;
  // The name spelled as the table's with "CDX" or "cdx" is found without
  // listing the directory (a base of hundreds of tables would list it once
  // a table); another spelling is looked for in the listing.
  const std::string lower = DropLastCharacters(table_path, 3) + "cdx";
  for (const std::string& spelling : {index, lower}) {
    if (PathExists(spelling) && !IsDirectory(spelling)) return spelling;
  }
  const std::vector<std::string> found = IndexFilesOf(table_path);
  if (found.empty()) return std::nullopt;
  return found.front();
}

IndexMatch::IndexMatch(const std::string& index_path, int64_t records,
                       const std::optional<std::vector<FieldDescriptor>>& fields, IndexDepth depth)
    : records_(records), fields_(fields) {
  const bool hash_keys = depth == IndexDepth::kKeys && fields_ && records_ >= 0;
  verdict_.IndexPath = index_path;
  verdict_.TableUntrusted = records < 0;
  try {
    index_ = std::make_unique<IndexFile>(index_path);
    verdict_.Tags = static_cast<int>(index_->tags().size());
    tags_.resize(index_->tags().size());
    for (size_t t = 0; t < tags_.size(); ++t) {
      TagRecords& at = tags_[t];
      at.tag = &index_->tags()[t];
      at.clause = ClassifyFor(at.tag->ForExpression);
      at.pad = fields ? PadOf(at.tag->KeyExpression, *fields) : KeyPad{' ', false};
      if (at.clause == ForClause::kNotFollowed) ++verdict_.TagsNotMatched;
      if (records_ >= 0) at.held.assign(static_cast<size_t>((records_ + 63) / 64), 0);
      if (hash_keys) Prepare(at);
      index_->WalkTag(*at.tag, at.pad, [&](uint32_t record, std::span<const uint8_t> key) {
        ++at.keys;
        if (at.constant) {
          // The same key for every record: compared here, and the records
          // it stands for by the flags.
          at.constant_differs |=
              !std::equal(key.begin(), key.end(), at.constant->begin(), at.constant->end());
        } else if (at.expression) {
          at.index_sum += KeyHash(record, key);
        }
        ++verdict_.Keys;
        if (records_ < 0) return;
        if (record > records_) {
          if (stale_.empty()) {
            stale_ = "запись " + std::to_string(record) + " есть в индексе, в таблице " +
                     Records(records_);
          }
          return;
        }
        uint64_t& word = at.held[(record - 1) / 64];
        const uint64_t bit = uint64_t{1} << ((record - 1) % 64);
        if ((word & bit) != 0) {
          throw IndexDamage("запись " + std::to_string(record) + " дважды " + InTag(*at.tag));
        }
        word |= bit;
      });
    }
    keys_in_pass_ = hash_keys;
  } catch (const IndexDamage& damage) {
    verdict_.State = IndexState::kDamaged;
    verdict_.Reason = kDamagedPrefix + std::string(damage.what());
    tags_.clear();
  } catch (const std::bad_alloc&) {
    throw Error(index_path + ": Out of memory");
  }
}

IndexMatch::~IndexMatch() = default;

bool IndexMatch::WantsFlags() const {
  return verdict_.State != IndexState::kDamaged && stale_.empty() && records_ > 0;
}

void IndexMatch::Feed(int64_t record, uint8_t flag) {
  if (!WantsFlags() || record < 1 || record > records_) return;
  const uint64_t bit = uint64_t{1} << ((record - 1) % 64);
  if (flag == kDeletedFlag) {
    deleted_bits_ |= bit;
  } else {
    live_bits_ |= bit;
  }
  // A word of 64 records, or the last of the table: compared with each tag.
  if (record % 64 == 0 || record == records_) {
    CompareWord((record - 1) / 64);
    live_bits_ = deleted_bits_ = 0;
  }
}

void IndexMatch::CompareWord(int64_t word) {
  const uint64_t fed = live_bits_ | deleted_bits_;
  // The first record of the word on which a tag disagrees, and that tag.
  int first_bit = 64;
  const TagRecords* first_tag = nullptr;
  for (const TagRecords& at : tags_) {
    uint64_t wanted = fed;
    if (at.clause == ForClause::kNotFollowed) continue;
    if (at.clause == ForClause::kLiveRecords) wanted = live_bits_;
    if (at.clause == ForClause::kDeletedOnly) wanted = deleted_bits_;
    const uint64_t differ = (at.held[static_cast<size_t>(word)] ^ wanted) & fed;
    if (differ != 0 && std::countr_zero(differ) < first_bit) {
      first_bit = std::countr_zero(differ);
      first_tag = &at;
    }
  }
  if (first_tag == nullptr) return;
  const uint64_t bit = uint64_t{1} << first_bit;
  const std::string number = std::to_string(word * 64 + first_bit + 1);
  if ((first_tag->held[static_cast<size_t>(word)] & bit) == 0) {
    stale_ = "записи " + number + " нет " + InTag(*first_tag->tag);
  } else {
    stale_ = "запись " + number +
             ((deleted_bits_ & bit) != 0 ? " помечена удаленной" : " не помечена удаленной") +
             ", но есть " + InTag(*first_tag->tag);
  }
}

void IndexMatch::FeedRecords(int64_t first, std::span<const uint8_t> records,
                             size_t record_length) {
  if (record_length == 0) return;
  for (size_t at = 0; at + record_length <= records.size(); at += record_length, ++first) {
    Feed(first, records[at]);
    if (!keys_in_pass_ || first < 1 || first > records_) continue;
    const std::span<const uint8_t> record = records.subspan(at, record_length);
    for (TagRecords& tag : tags_) {
      if (!tag.expression || tag.constant || tag.clause == ForClause::kNotFollowed ||
          !TagHolds(tag.clause, record[0])) {
        continue;
      }
      if (!tag.expression->EvaluateInto(record, key_)) {
        tag.key_not_computed = true;
        continue;
      }
      ++tag.keys_computed;
      tag.table_sum += KeyHash(static_cast<uint32_t>(first),
                               {reinterpret_cast<const uint8_t*>(key_.data()), key_.size()});
    }
  }
}

void IndexMatch::Prepare(TagRecords& tag) const {
  tag.expression = KeyExpression::Compile(tag.tag->KeyExpression, *fields_);
  if (!tag.expression) return;
  if (tag.expression->length() != static_cast<size_t>(tag.tag->KeyLength)) {
    tag.expression.reset();
    tag.length_differs = true;  // CompareKeys says so
    return;
  }
  // An expression that reads no field gives its key even for no record.
  std::string constant;
  if (tag.expression->EvaluateInto({}, constant)) tag.constant = std::move(constant);
}

IndexVerdict IndexMatch::Finish() {
  if (verdict_.State == IndexState::kDamaged) return verdict_;
  verdict_.State = stale_.empty() ? IndexState::kSound : IndexState::kStale;
  if (!stale_.empty()) verdict_.Reason = kStalePrefix + stale_;
  return verdict_;
}

const IndexFile* IndexMatch::index() const { return index_.get(); }

void IndexMatch::CompareKeys(const File& table, const TableCheck& check,
                             const std::vector<FieldDescriptor>& fields,
                             IndexVerdict& verdict) const {
  std::vector<uint8_t> record = AllocateBuffer(check.Header.RecordLength);
  for (const TagRecords& at : tags_) {
    const IndexTag& tag = *at.tag;
    const auto expression = KeyExpression::Compile(tag.KeyExpression, fields);
    if (!expression) {
      ++verdict.TagsNotRecomputed;
      verdict.KeysNotRecomputed += at.keys;
      continue;
    }
    if (expression->length() != static_cast<size_t>(tag.KeyLength)) {
      verdict.State = IndexState::kStale;
      verdict.Reason = kStalePrefix + TagName(tag) + ": длина ключа " +
                       std::to_string(tag.KeyLength) + ", а по выражению " +
                       std::to_string(expression->length());
      return;
    }
    try {
      index_->WalkTag(tag, at.pad, [&](uint32_t number, std::span<const uint8_t> key) {
        const int64_t offset =
            check.Header.HeaderLength + (int64_t{number} - 1) * check.Header.RecordLength;
        if (table.ReadAt(offset, record.data(), record.size()) != record.size()) {
          ThrowReadError(table.path());
        }
        const auto computed = expression->Evaluate(record);
        if (!computed) {
          ++verdict.KeysNotRecomputed;
          return;
        }
        ++verdict.KeysRecomputed;
        const std::string_view stored(reinterpret_cast<const char*>(key.data()), key.size());
        if (stored == *computed) return;
        verdict.State = IndexState::kStale;
        verdict.Reason = kStalePrefix + TagName(tag) + ", запись " + std::to_string(number) +
                         ": в индексе ключ " + ShownKey(stored) + ", по записи " +
                         ShownKey(*computed);
        throw KeysDiffer{};
      });
    } catch (const KeysDiffer&) {
      return;
    } catch (const IndexDamage& damage) {
      verdict.State = IndexState::kDamaged;
      verdict.Reason = kDamagedPrefix + std::string(damage.what());
      return;
    }
  }
}

namespace {

// The fields the header of the open `table` describes, when they add up to
// its record length; nothing for a header that cannot be trusted.
std::optional<std::vector<FieldDescriptor>> KeyFieldsOf(const File& table,
                                                        const TableCheck& check) {
  // One object returned on every path: built in place, never moved (a move
  // of it is what 32-bit GCC takes for a read of something unset).
  std::optional<std::vector<FieldDescriptor>> fields;
  if (!check.Trusted()) return fields;
  std::vector<uint8_t> header = AllocateBuffer(check.Header.HeaderLength);
  const size_t got = table.ReadAt(0, header.data(), header.size());
  fields = FieldDescriptorsOf(std::span<const uint8_t>(header.data(), got));
  if (!fields) return fields;
  int64_t described = 1;
  for (const FieldDescriptor& field : *fields) described += field.Length;
  if (described != check.Header.RecordLength) fields.reset();
  return fields;
}

}  // namespace

std::unique_ptr<IndexMatch> OpenIndexMatch(const std::string& table_path, IndexDepth depth) {
  const auto index_path = FindIndexFile(table_path);
  if (!index_path) return nullptr;
  const File table = File::OpenExclusive(table_path, Access::kRead);
  const TableCheck check = MeasureOpenTable(table);
  return std::make_unique<IndexMatch>(*index_path, check.Trusted() ? check.RecordsPresent() : -1,
                                      KeyFieldsOf(table, check), depth);
}

bool IndexMatch::KeysSettledInPass(IndexVerdict& verdict) const {
  if (!keys_in_pass_) return false;
  for (const TagRecords& tag : tags_) {
    if (tag.length_differs) return false;
    if (!tag.expression) continue;
    if (tag.clause == ForClause::kNotFollowed) return false;
    if (tag.constant) {
      if (tag.constant_differs) return false;
      continue;
    }
    if (tag.key_not_computed || tag.index_sum != tag.table_sum || tag.keys_computed != tag.keys) {
      return false;
    }
  }
  for (const TagRecords& tag : tags_) {
    if (tag.expression) {
      verdict.KeysRecomputed += tag.keys;
    } else {
      ++verdict.TagsNotRecomputed;
      verdict.KeysNotRecomputed += tag.keys;
    }
  }
  return true;
}

void IndexMatch::CompareKeys(const std::string& table_path, IndexVerdict& verdict) const {
  if (verdict.State != IndexState::kSound || !fields_ || KeysSettledInPass(verdict)) return;
  // The table is read again, a record per key, to tell where a tag goes
  // wrong.
  const File table = File::OpenExclusive(table_path, Access::kRead);
  const TableCheck check = MeasureOpenTable(table);
  // The table changed since the pass: the keys are not compared.
  if (!check.Trusted() || check.RecordsPresent() != records_) return;
  CompareKeys(table, check, *fields_, verdict);
}

IndexVerdict CheckIndex(const std::string& table_path, IndexDepth depth) {
  const auto index_path = FindIndexFile(table_path);
  if (!index_path) return IndexVerdict{};
  const File table = File::OpenExclusive(table_path, Access::kRead);
  const TableCheck check = MeasureOpenTable(table);
  const std::optional<std::vector<FieldDescriptor>> fields = KeyFieldsOf(table, check);
  const int64_t records = check.Trusted() ? check.RecordsPresent() : -1;
  IndexMatch match(*index_path, records, fields, depth);
  if (match.WantsFlags()) {
    RecordReader reader(table, check.Header, records);
    int64_t first = 1;
    for (auto chunk = reader.Next(); !chunk.empty() && match.WantsFlags(); chunk = reader.Next()) {
      match.FeedRecords(first, chunk, check.Header.RecordLength);
      first += static_cast<int64_t>(chunk.size() / check.Header.RecordLength);
    }
  }
  IndexVerdict verdict = match.Finish();
  if (depth == IndexDepth::kKeys && verdict.State == IndexState::kSound && fields &&
      !match.KeysSettledInPass(verdict)) {
    match.CompareKeys(table, check, *fields, verdict);
  }
  return verdict;
}

}  // namespace talvik
