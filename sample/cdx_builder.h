#pragma once

// Builds compound indexes (.CDX) of the compact kind for tests and fuzzing,
// as the 7.x platform keeps them beside its tables: a tag of tags, then per
// tag a header and a tree of 512-byte pages, leaves compressed (leading
// bytes shared with the key before, trailing pad left out).
//
//   IndexBuilder()
//       .WithTag({"CODE", "CODE", ".NOT.DELETED()", 8, keys})
//       .WithNodeLimits(8, 6)
//       .WriteTo(dir / "SC1.CDX");
//
// The keys are given, in the order the index is to hold them: the builder
// neither computes nor sorts them. Layout() tells where each page went, for
// tests that damage named pages.

#include <cstdint>
#include <string>
#include <vector>

namespace talvik::sample {

struct IndexKey {
  uint32_t record = 0;  // from 1
  std::string key;      // key_length bytes, code page 1251
};

struct TagDef {
  std::string name;  // up to 10 characters
  std::string expression;
  std::string for_expression;  // empty: no FOR clause
  int key_length = 0;
  std::vector<IndexKey> keys;
  // What the leaves leave out at the end of a key: a space for a text key,
  // zero for a binary one.
  char pad = ' ';
};

// Where a tag's pages lie in the file: its header, and the pages of each
// level from the root down (the last level is the leaves), left to right.
struct TagLayout {
  int64_t header = 0;
  int64_t root = 0;
  std::vector<std::vector<int64_t>> levels;
};

class IndexBuilder {
 public:
  IndexBuilder& WithTag(TagDef tag);
  // At most `leaf_keys` keys in a leaf and `interior_keys` entries in an
  // interior node (and never more than a page holds): small limits give a
  // small table a deep tree.
  IndexBuilder& WithNodeLimits(int leaf_keys, int interior_keys);

  // The whole index in memory.
  std::string Bytes() const;
  void WriteTo(const std::string& path) const;
  // Per tag, in the order they were added.
  std::vector<TagLayout> Layout() const;

 private:
  std::string Build(std::vector<TagLayout>* layout) const;

  std::vector<TagDef> tags_;
  int leaf_keys_ = 1 << 20;
  int interior_keys_ = 1 << 20;
};

// A sound index of the table at `table_path`, as the platform keeps one
// beside each table: tag LIVE, key "L", over the records not marked
// deleted, tag IDELETED, key "D", over the deleted ones, and where the
// table has a character field, tag NAME over the live records, keyed on
// the field's first 20 bytes (SUBSTR). Its records as far as the header
// counts them and the file holds them.
std::string FlagIndexOf(const std::string& table_path);

}  // namespace talvik::sample
