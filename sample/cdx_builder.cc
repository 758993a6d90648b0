/*
 * Lays out a compact compound index as one string of 512-byte pages. Build() reserves the tag
 * list's header at offset 0, then appends for each tag a header and, through WriteTree(), its
 * tree; a header is filled in only after its tree, when the root is known. The header offsets then
 * become the record numbers of a last tree keyed by tag name. FlagIndexOf() feeds this builder
 * from a table on disk, splitting its records between tags by their deletion flag.
 */
#include "sample/cdx_builder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sample/dbf_builder.h"

namespace talvik::sample {
namespace {

constexpr size_t kPage = 512;
constexpr size_t kLeafRoom = kPage - 24;
constexpr uint32_t kNone = 0xFFFFFFFF;

// Overwrites in place, so `s` must already reach `at + bytes`. Higher bytes of `v` are dropped.
void PutLe(std::string& s, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Big-endian, for the record and page numbers in interior entries; the other numbers go through
// PutLe().
void PutBe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

// Appends a zero page to `file`; returns its offset.
size_t NewPage(std::string& file) {
  file.append(kPage, '\0');
  return file.size() - kPage;
}

// A node above: its page, and its last key and record.
struct Child {
  size_t page;
  std::string key;
  uint32_t record;
};

std::vector<int64_t> Offsets(const std::vector<size_t>& pages) {
  return std::vector<int64_t>(pages.begin(), pages.end());
}

// Sets the neighbours of the pages of one level, left to right.
void LinkLevel(std::string& file, const std::vector<size_t>& pages) {
  for (size_t k = 0; k < pages.size(); ++k) {
    PutLe(file, pages[k] + 4, k == 0 ? kNone : pages[k - 1], 4);
    PutLe(file, pages[k] + 8, k + 1 == pages.size() ? kNone : pages[k + 1], 4);
  }
}

// Writes the tree of `keys` into `file`, leaves first, the root last.
TagLayout WriteTree(std::string& file, const std::vector<IndexKey>& keys, size_t key_length,
                    char pad, size_t leaf_limit, size_t interior_limit) {
  uint32_t most = 1;
  for (const IndexKey& k : keys) most = std::max(most, k.record);
  // An entry packs a record number and two counts, each count wide enough for key_length itself;
  // bits left over from rounding up to whole bytes go to the record. For key_length 20 and records
  // up to 120: 5 bits per count, 7 + 10 = 17 wanted, 3 bytes, so 24 - 10 = 14 record bits.
  const auto count_bits = static_cast<unsigned>(std::bit_width(key_length));
  const unsigned wanted = static_cast<unsigned>(std::bit_width(most)) + 2 * count_bits;
  const unsigned entry = (wanted + 7) / 8;
  const unsigned record_bits = std::min(32u, 8 * entry - 2 * count_bits);
  const uint64_t count_mask = (uint64_t{1} << count_bits) - 1;

  // The leaves: as many keys as fit, or as the limit allows.
  std::vector<size_t> level;
  std::vector<Child> children;
  size_t next = 0;
  // Runs once even without keys, so an empty tag still has a leaf as its root.
  do {
    const size_t page = NewPage(file);
    size_t used = 0;
    size_t end = kPage;
    size_t n = 0;
    // Reset for each leaf: its first key is stored without reference to the page before, so a leaf
    // can be expanded on its own.
    const std::string* previous = nullptr;
    for (; next < keys.size() && n < leaf_limit; ++next, ++n) {
      const std::string& key = keys[next].key;
      // Interior entries replace exactly key_length bytes; a key of another length would shift the
      // rest of the file.
      if (key.size() != key_length) throw std::logic_error("a key of the wrong length");
      size_t duplicates = 0;
      if (previous != nullptr) {
        while (duplicates < key_length && (*previous)[duplicates] == key[duplicates]) ++duplicates;
      }
      size_t trail = 0;
      while (trail < key_length && key[key_length - 1 - trail] == pad) ++trail;
      duplicates = std::min<size_t>(duplicates, count_mask);
      // Pad bytes already counted as shared are not counted again. With pad "_" and length 4,
      // "AB__" after "AA__" shares 1, trails 2 and stores "B"; a repeated "AA__" shares 4, trails
      // 0 and stores nothing.
      trail = std::min<size_t>({trail, count_mask, key_length - duplicates});
      const size_t stored = key_length - duplicates - trail;
      // Entries grow up from byte 24 and key bytes grow down from the page end, out of the same
      // 488 bytes. The break leaves `next` on the key that did not fit, and the next leaf starts
      // with it.
      if (n > 0 && used + entry + stored > kLeafRoom) break;
      // Record in the low bits, then the shared count, then the trailing count. With 14 and 5
      // bits, record 7 sharing 3 and trailing 2 gives 0x10C007.
      const uint64_t packed = keys[next].record | uint64_t{duplicates} << record_bits |
                              uint64_t{trail} << (record_bits + count_bits);
      PutLe(file, page + 24 + n * entry, packed, static_cast<int>(entry));
      end -= stored;
      file.replace(page + end, stored, key, duplicates, stored);
      used += entry + stored;
      previous = &key;
    }
    // 2 marks a leaf, while interior pages keep their zero. The root gets bit 1 at the end, so a
    // lone leaf ends up as 3.
    PutLe(file, page, 2, 2);
    PutLe(file, page + 2, n, 2);
    PutLe(file, page + 12, kLeafRoom - used, 2);
    PutLe(file, page + 14, (uint64_t{1} << record_bits) - 1, 4);
    file[page + 18] = static_cast<char>(count_mask);
    file[page + 19] = static_cast<char>(count_mask);
    file[page + 20] = static_cast<char>(record_bits);
    file[page + 21] = static_cast<char>(count_bits);
    file[page + 22] = static_cast<char>(count_bits);
    file[page + 23] = static_cast<char>(entry);
    level.push_back(page);
    // An empty leaf has no last key, and `next - 1` would wrap around.
    if (n > 0) children.push_back({page, keys[next - 1].key, keys[next - 1].record});
  } while (next < keys.size());
  LinkLevel(file, level);

  TagLayout layout;
  layout.levels.push_back(Offsets(level));
  // An entry is the key, 4 bytes of record and 4 of page: key_length 10 allows 500 / 18 = 27. With
  // several leaves this must be at least 2, or the levels would never narrow to one root.
  const size_t fits = std::min(interior_limit, (kPage - 12) / (key_length + 8));
  // 100 short keys with limits 8 and 6 make 13 leaves, then 3 nodes, then the root.
  while (level.size() > 1) {
    std::vector<size_t> above;
    std::vector<Child> parents;
    for (size_t from = 0; from < children.size(); from += fits) {
      const size_t page = NewPage(file);
      const size_t n = std::min(fits, children.size() - from);
      PutLe(file, page + 2, n, 2);
      for (size_t k = 0; k < n; ++k) {
        const Child& child = children[from + k];
        const size_t at = page + 12 + k * (key_length + 8);
        file.replace(at, key_length, child.key);
        PutBe32(file, at + key_length, child.record);
        PutBe32(file, at + key_length + 4, static_cast<uint32_t>(child.page));
      }
      above.push_back(page);
      // The last key of the last child stands for the whole subtree one level up.
      parents.push_back({page, children[from + n - 1].key, children[from + n - 1].record});
    }
    LinkLevel(file, above);
    // Built from the bottom up but listed from the root down, hence the insert at the front.
    layout.levels.insert(layout.levels.begin(), Offsets(above));
    level = std::move(above);
    children = std::move(parents);
  }
  layout.root = static_cast<int64_t>(level.front());
  file[level.front()] = static_cast<char>(file[level.front()] | 1);
  return layout;
}

// The two pages of a tag's header.
void WriteHeader(std::string& file, size_t at, size_t root, size_t key_length, uint8_t options,
                 const std::string& expression, const std::string& for_expression) {
  PutLe(file, at, root, 4);
  PutLe(file, at + 4, kNone, 4);
  PutLe(file, at + 12, key_length, 2);
  file[at + 14] = static_cast<char>(options);
  file[at + 15] = 1;
  if (expression.empty()) return;
  // The sizes count a closing zero, which the blank page supplies. An expression of 3 characters
  // gives 4, and the FOR text starts at byte 4 of the second page. Both must fit in that page, as
  // the tree follows it.
  const size_t key_size = expression.size() + 1;
  const size_t for_size = for_expression.empty() ? 0 : for_expression.size() + 1;
  PutLe(file, at + 504, key_size, 2);
  PutLe(file, at + 506, for_size, 2);
  PutLe(file, at + 508, 0, 2);
  PutLe(file, at + 510, key_size, 2);
  file.replace(at + kPage, expression.size(), expression);
  file.replace(at + kPage + key_size, for_expression.size(), for_expression);
}

}  // namespace

IndexBuilder& IndexBuilder::WithTag(TagDef tag) {
  tags_.push_back(std::move(tag));
  return *this;
}

IndexBuilder& IndexBuilder::WithNodeLimits(int leaf_keys, int interior_keys) {
  leaf_keys_ = leaf_keys;
  interior_keys_ = interior_keys;
  return *this;
}

std::string IndexBuilder::Build(std::vector<TagLayout>* layout) const {
  std::string file(2 * kPage, '\0');
  std::vector<IndexKey> names;
  for (const TagDef& tag : tags_) {
    const size_t header = file.size();
    file.append(2 * kPage, '\0');
    const auto key_length = static_cast<size_t>(tag.key_length);
    TagLayout tree = WriteTree(file, tag.keys, key_length, tag.pad, static_cast<size_t>(leaf_keys_),
                               static_cast<size_t>(interior_keys_));
    const uint8_t options = tag.for_expression.empty() ? 0x60 : 0x68;
    WriteHeader(file, header, static_cast<size_t>(tree.root), key_length, options, tag.expression,
                tag.for_expression);
    tree.header = static_cast<int64_t>(header);
    if (layout != nullptr) layout->push_back(tree);
    std::string name = tag.name;
    // Pads or cuts to the 10 bytes that WriteTree() checks for below.
    name.resize(10, ' ');
    names.push_back({static_cast<uint32_t>(header), name});
  }
  // WriteTree() keeps keys in the order given, so the names are sorted here whatever order the
  // tags were added in.
  std::sort(names.begin(), names.end(),
            [](const IndexKey& a, const IndexKey& b) { return a.key < b.key; });
  const TagLayout list = WriteTree(file, names, 10, ' ', static_cast<size_t>(leaf_keys_),
                                   static_cast<size_t>(interior_keys_));
  WriteHeader(file, 0, static_cast<size_t>(list.root), 10, 0xE0, "", "");
  return file;
}

std::string IndexBuilder::Bytes() const { return Build(nullptr); }

void IndexBuilder::WriteTo(const std::string& path) const { WriteFile(path, Bytes()); }

// Runs the whole build again and drops the bytes; the same tags and limits give the same offsets
// as Bytes().
std::vector<TagLayout> IndexBuilder::Layout() const {
  std::vector<TagLayout> layout;
  Build(&layout);
  return layout;
}

std::string FlagIndexOf(const std::string& table_path) {
  // The path is UTF-8, on Windows too.
  std::ifstream table(std::filesystem::path(std::u8string(table_path.begin(), table_path.end())),
                      std::ios::binary);
  unsigned char header[32] = {};
  table.read(reinterpret_cast<char*>(header), sizeof header);
  if (!table) throw std::runtime_error(table_path + ": no table header");
  const uint32_t count =
      header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
  const size_t header_length = header[8] | header[9] << 8;
  const size_t record_length = header[10] | header[11] << 8;
  // The first character field, for a tag keyed on its first bytes.
  std::string field_name;
  // Starts past the deletion flag and grows by each field skipped: behind one 6-byte number field,
  // the character field is at 7.
  size_t field_at = 1;
  size_t key_length = 0;
  for (size_t at = 32; at + 32 <= header_length; at += 32) {
    char descriptor[32] = {};
    if (!table.read(descriptor, sizeof descriptor) || descriptor[0] == '\x0D') break;
    const size_t length = static_cast<unsigned char>(descriptor[16]);
    if (descriptor[11] == 'C' && length > 0) {
      field_name = std::string(descriptor, strnlen(descriptor, 11));
      key_length = std::min<size_t>(length, 20);
      break;
    }
    field_at += length;
  }
  // Descriptors that do not fit the record give no such tag.
  if (field_at + key_length > record_length) key_length = 0;
  TagDef live{"LIVE", "\"L\"", ".NOT.DELETED()", 1, {}};
  TagDef deleted{"IDELETED", "\"D\"", "DELETED()", 1, {}};
  TagDef named{"NAME",
               "SUBSTR(" + field_name + ",1," + std::to_string(key_length) + ")",
               ".NOT.DELETED()",
               static_cast<int>(key_length),
               {}};
  table.seekg(static_cast<std::streamoff>(header_length));
  std::string record(record_length, '\0');
  for (uint32_t number = 1; number <= count && record_length > 0; ++number) {
    // Stops at the first record not there in full, whatever the header counts. A count that is too
    // low leaves the last records out.
    if (!table.read(record.data(), static_cast<std::streamsize>(record_length))) break;
    if (record[0] == '*') {
      deleted.keys.push_back({number, "D"});
      continue;
    }
    live.keys.push_back({number, "L"});
    if (key_length > 0) named.keys.push_back({number, record.substr(field_at, key_length)});
  }
  // Stable, so equal keys stay in record order. The other tags need no sort: each repeats one key,
  // added in record order.
  std::stable_sort(named.keys.begin(), named.keys.end(),
                   [](const IndexKey& a, const IndexKey& b) { return a.key < b.key; });
  IndexBuilder index;
  index.WithTag(std::move(live)).WithTag(std::move(deleted));
  if (key_length > 0) index.WithTag(std::move(named));
  return index.Bytes();
}

}  // namespace talvik::sample
