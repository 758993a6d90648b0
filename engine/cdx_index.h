#pragma once

// Reading a compound index (.CDX) of the compact kind, the one the 7.x
// platform keeps beside each table, a page at a time. Nothing is written.
//
// The file is made of 512-byte pages; every pointer is a byte offset of a
// page. All integers are little-endian unless said otherwise.
//
// Header of a tag (two pages; the file's own header at offset 0 is the
// header of the "tag of tags", whose keys are the tags' names):
//
//   offset  width  field
//        0      4  root page
//        4      4  free page list (-1: none); never followed
//        8      4  change counter
//       12      2  key length
//       14      1  options: 0x01 unique, 0x08 FOR clause, 0x20 compact,
//                  0x40 compound (the file's header: 0xE0; a tag: 0x60,
//                  0x68 with a FOR clause)
//       15      1  signature
//      502      2  0 ascending, 1 descending
//      504      2  FOR expression: position in the expression pool
//      506      2  FOR expression: length, its zero byte included
//      508      2  key expression: position in the pool
//      510      2  key expression: length, its zero byte included
//      512    512  expression pool: the texts as typed, code page 1251
//
// A node (one page):
//
//        0      2  attributes: bit 0 the root, bit 1 a leaf
//        2      2  number of keys
//        4      4  left neighbour on the same level (-1: none)
//        8      4  right neighbour on the same level (-1: none)
//
// Interior node, from 12: entries of the key (key length bytes, in full),
// the record number and the child page, both 4 bytes BIG-endian. Each key
// equals the last key of the subtree below it.
//
// Leaf node (compact):
//
//       12      2  free bytes between the entries and the key bytes
//       14      4  record number mask
//       18      1  duplicate count mask
//       19      1  trailing count mask
//       20      1  bits of the record number
//       21      1  bits of the duplicate count
//       22      1  bits of the trailing count
//       23      1  bytes of an entry
//       24    488  entries from the front, key bytes from the page's end
//
// An entry is an integer of "bytes of an entry" bytes: the record number in
// its low bits, then the count of leading bytes the key shares with the key
// before it in the page, then the count of trailing pad bytes (spaces for a
// character key, zeros for a binary one) left out. The rest of the key's
// bytes are stored, the first key's at the very end of the page, each next
// one just before the one before it.
//
// Keys are in the order of the platform's own collation, not of their
// bytes: nothing here judges their order.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/file_io.h"

namespace talvik {

inline constexpr int64_t kIndexPage = 512;
inline constexpr int64_t kIndexHeaderBytes = 2 * kIndexPage;
inline constexpr uint8_t kIndexUnique = 0x01;
inline constexpr uint8_t kIndexHasFor = 0x08;
inline constexpr uint8_t kIndexCompact = 0x20;
inline constexpr uint8_t kIndexCompound = 0x40;
// The longest key of a compact index.
inline constexpr int kMostKeyLength = 240;
// The names of tags are keys of this length in the tag of tags.
inline constexpr int kTagNameLength = 10;
// Deeper trees are taken for damage (a cycle through the levels ends here).
inline constexpr int kMostLevels = 16;
// More tags than any table of the platform has; more are taken for damage.
inline constexpr size_t kMostTags = 256;

// The index does not hold together. what() is the first thing found, in
// Russian, without the file's name ("страница 0x14800 пуста"). Thrown by the
// reader only; the check turns it into its verdict.
class IndexDamage : public std::runtime_error {
 public:
  explicit IndexDamage(const std::string& reason) : std::runtime_error(reason) {}
};

// One tag as its header describes it. Texts are the file's bytes (code
// page 1251).
struct IndexTag {
  std::string Name;  // trailing spaces and zero bytes left out
  int64_t Header = 0;
  int64_t Root = 0;
  int KeyLength = 0;
  uint8_t Options = 0;
  std::string KeyExpression;
  std::string ForExpression;  // empty when the tag has no FOR clause
};

// How a leaf's keys are filled out where their trailing bytes were left
// out: with `byte` when it is known; otherwise with a space, and a key above
// may end in spaces or in zeros.
struct KeyPad {
  uint8_t byte = ' ';
  bool known = true;
};

// An index opened to be read: the file's header and the tag of tags are
// checked when it opens; each tag's tree when it is walked. The file stays
// open (for reading, as a table is) until the object goes.
class IndexFile {
 public:
  // Opens the index at `path`: "Cannot open file PATH" as a table. Throws
  // IndexDamage when its length is not whole pages, its header is not that
  // of a compact compound index, or its tag of tags or a tag's header does
  // not hold together; a read that fails: "PATH: Disk read error".
  explicit IndexFile(const std::string& path);

  const std::string& path() const { return file_.path(); }
  int64_t length() const { return length_; }
  // In the order of the tag of tags.
  const std::vector<IndexTag>& tags() const { return tags_; }

  // Called for each key of a leaf, in the order of the leaf chain: its
  // record number and all KeyLength bytes of it.
  using KeyVisitor = std::function<void(uint32_t record, std::span<const uint8_t> key)>;

  // Walks the tree of `tag` from its root, depth first, one page per level
  // in memory: each page checked before anything it points to is followed,
  // each page of a level reached once (its left neighbour must be the page
  // reached before it on that level, and that page's right neighbour must be
  // it), every leaf on the same level, each key above equal to the last key
  // below it. Throws IndexDamage at the first fault.
  void WalkTag(const IndexTag& tag, KeyPad pad, const KeyVisitor& visit) const;

 private:
  IndexTag ReadTagHeader(int64_t offset, std::string name) const;
  void ReadPage(int64_t offset, uint8_t* page) const;

  File file_;
  int64_t length_ = 0;
  // The part of the file read last (ReadPage).
  static constexpr int64_t kWindowBytes = 64 * 1024;
  mutable std::vector<uint8_t> window_;
  mutable int64_t window_start_ = 0;
  mutable int64_t window_length_ = 0;
  std::vector<IndexTag> tags_;
};

// "0x14800": how a page is named in the reasons.
std::string PageName(int64_t offset);

}  // namespace talvik
