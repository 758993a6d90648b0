#pragma once

// The verdict on a table's compound index (.CDX): does it hold together, and
// does it agree with its table? Nothing is written.
//
// Two ways in. CheckIndex does it all for one table. A check that already
// reads the table's records once (the deep check of the table) can instead
// hold an IndexMatch: made before that pass (it walks the index), fed each
// record's deletion flag during it, asked for the verdict after it.
//
// Memory: a page per level of the tree being walked, and per tag one bit
// per record of the table (a table of a million records: 125 KB a tag),
// whatever the length of the index.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/cdx_index.h"
#include "engine/cdx_key.h"
#include "engine/field_descriptors.h"

namespace talvik {

enum class IndexState {
  kSound,
  kDamaged,  // the index does not hold together
  kStale,    // it holds together, but disagrees with the table
  kAbsent,   // the table has no index file
};

struct IndexVerdict {
  IndexState State = IndexState::kAbsent;
  // The first thing found, in Russian, with its prefix: kDamagedPrefix or
  // kStalePrefix and what ("индекс поврежден: страница 0x14800 пуста").
  // Empty when sound or absent.
  std::string Reason;
  std::string IndexPath;  // the file found; empty when absent
  int Tags = 0;
  int64_t Keys = 0;  // keys of every tag's leaves
  // Tags whose FOR clause is neither none, DELETED() nor .NOT.DELETED():
  // which records they hold was not compared with the table.
  int TagsNotMatched = 0;
  // The table's header could not be trusted: the index was only walked.
  bool TableUntrusted = false;
  // The deep check: keys computed from their records and compared, and the
  // keys of tags whose expression cannot be followed (KeyExpression), left
  // alone and counted.
  int64_t KeysRecomputed = 0;
  int TagsNotRecomputed = 0;
  int64_t KeysNotRecomputed = 0;

  // Damaged or stale: the owning application must build it anew.
  bool Faulty() const { return State == IndexState::kDamaged || State == IndexState::kStale; }
};

inline constexpr const char* kDamagedPrefix = "индекс поврежден: ";
inline constexpr const char* kStalePrefix = "индекс не соответствует таблице: ";

// The index file beside the table at `path` (IndexFilePath), its name
// matched without regard to case, as the platform of the bases matches
// names; the name spelled exactly so is taken first. Nothing when there is
// none (a directory of that name is none). "DIRECTORY: TEXT" when the
// directory cannot be listed.
std::optional<std::string> FindIndexFile(const std::string& table_path);

enum class IndexDepth {
  kStructure,  // the index's own structure and the records its tags hold
  kKeys,       // and each key against the one computed from its record
};

struct TableCheck;

// Checks the index of the table at `table_path` against the table: the
// index found by FindIndexFile, the table read once for its deletion flags
// (fixed memory) and, for kKeys, once more a record per key. Throws "Cannot
// open file PATH" for the table or the index as CheckHeader does, and the
// failures of reading them; a damaged or stale index is a verdict, never an
// exception.
IndexVerdict CheckIndex(const std::string& table_path, IndexDepth depth = IndexDepth::kStructure);

class IndexMatch;

// The index of the table at `table_path` made ready for the table's own pass
// over its records (CountDeletedRecords, ScanRecords): found by
// FindIndexFile and walked, for the records the table holds and the fields
// its header describes. Null when the table has no index. Throws as
// CheckIndex does.
std::unique_ptr<IndexMatch> OpenIndexMatch(const std::string& table_path, IndexDepth depth);

// An index compared with a table whose records are fed to it, in order.
class IndexMatch {
 public:
  // Opens and walks the index at `index_path` for a table of `records`
  // records laid out as `fields` say (nothing: not known; only the pad of
  // keys is taken from them). Each key's record number must be at most
  // `records`; each tag's records are remembered. `records` below 0: the
  // table's header cannot be trusted, the index is only walked. Failures
  // as IndexFile's; damage is kept for the verdict.
  // With kKeys, the keys of each tag are compared with those the records
  // give as they are fed (CompareKeys).
  IndexMatch(const std::string& index_path, int64_t records,
             const std::optional<std::vector<FieldDescriptor>>& fields,
             IndexDepth depth = IndexDepth::kStructure);
  ~IndexMatch();
  IndexMatch(const IndexMatch&) = delete;
  IndexMatch& operator=(const IndexMatch&) = delete;

  // Whether flags are still wanted: false once the verdict is known (the
  // index damaged, or found to disagree with the table already).
  bool WantsFlags() const;
  // The deletion flag of record `record` (from 1). Records come in order,
  // each once, from 1 to the count given.
  void Feed(int64_t record, uint8_t flag);
  // The same for whole records of `record_length` bytes, the first of them
  // record `first`: a chunk of a RecordReader.
  void FeedRecords(int64_t first, std::span<const uint8_t> records, size_t record_length);

  // The verdict, once every record was fed. A tag without a FOR clause must
  // hold every record, a .NOT.DELETED() tag exactly the records not marked
  // deleted ('*'), a DELETED() tag exactly those marked.
  IndexVerdict Finish();

  // The index, open still; null when it could not be read at all.
  const IndexFile* index() const;

  // The deep check of a sound `verdict` (from Finish): each key against the
  // one computed from its record of the table at `table_path`. Made kKeys,
  // the keys were compared in the pass as a whole, and the table is read
  // again, a record per key, only for a tag whose keys differ, to tell the
  // first difference; made kStructure, for every tag. The verdict becomes
  // stale at the first difference. Nothing for another verdict, or when the
  // fields are not known.
  void CompareKeys(const std::string& table_path, IndexVerdict& verdict) const;

 private:
  friend IndexVerdict CheckIndex(const std::string& table_path, IndexDepth depth);
  // The deep check of a sound verdict: each key of each tag whose expression
  // can be followed against the one computed from its record, read from
  // `table` (measured as `check`) a record at a time.
  void CompareKeys(const File& table, const TableCheck& check,
                   const std::vector<FieldDescriptor>& fields, IndexVerdict& verdict) const;

  struct TagRecords;
  // Whether the keys compared in the pass settle the deep check (each
  // tag's keys as its records give them, or a tag the check cannot follow):
  // then the counts go into `verdict`.
  bool KeysSettledInPass(IndexVerdict& verdict) const;
  // Compiles the tag's key expression for the comparison in the pass.
  void Prepare(TagRecords& tag) const;
  // Each tag's records in word `word` of 64 against the flags fed of them;
  // the first disagreement becomes the verdict's reason.
  void CompareWord(int64_t word);

  std::unique_ptr<IndexFile> index_;
  std::vector<TagRecords> tags_;
  int64_t records_ = 0;
  IndexVerdict verdict_;
  std::string stale_;  // the first disagreement, without the prefix
  std::optional<std::vector<FieldDescriptor>> fields_;
  bool keys_in_pass_ = false;
  // The flags fed of the records of the current word of 64 (Feed).
  uint64_t live_bits_ = 0;
  uint64_t deleted_bits_ = 0;
  std::string key_;  // a key computed in the pass, its buffer used again
};

}  // namespace talvik
