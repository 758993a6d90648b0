/*
 * Reads a compound index file and checks its structure while walking it. Opening a file checks its
 * length and header, walks the list of tags as a tree of its own, and only then reads the header
 * of each tag found there. A tag's tree is walked depth first from its root, and every leaf key is
 * unpacked and handed to the caller's visitor. Pages reach the walk through one window of the file
 * that belongs to the IndexFile. The first structural fault ends the work with an IndexDamage
 * exception, while a short read is reported separately as a read error.
 */
#include "engine/cdx_index.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/error.h"
#include "engine/table_io.h"

namespace talvik {
namespace {

constexpr size_t kPage = kIndexPage;
// Where the entries of an interior node and of a leaf begin.
constexpr size_t kInteriorEntries = 12;
constexpr size_t kLeafEntries = 24;
constexpr int64_t kNoPage = -1;

uint32_t Le16(const uint8_t* p) { return p[0] | uint32_t{p[1]} << 8; }

// Each byte is widened before its shift, because a plain byte promotes to int and 0x80 or more
// shifted by 24 would not fit there.
uint32_t Le32(const uint8_t* p) {
  return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Interior entries keep the child's offset high byte first, unlike the little-endian page and tag
// headers: bytes 00 01 48 00 give 0x14800.
uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A neighbour pointer: -1 (all bits set) is none.
int64_t Neighbour(const uint8_t* p) {
  const uint32_t value = Le32(p);
  return value == 0xFFFFFFFFu ? kNoPage : int64_t{value};
}

// Shifting a 64-bit value by 64 is undefined, hence the separate case. Mask(0) is 0 and Mask(5) is
// 0x1F.
uint64_t Mask(unsigned bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

std::string NeighbourName(int64_t offset) { return offset == kNoPage ? "нет" : PageName(offset); }

[[noreturn]] void Damage(const std::string& reason) { throw IndexDamage(reason); }

// The text of `bytes` up to its first zero byte.
std::string TextUpToZero(const uint8_t* bytes, size_t size) {
  // The search stops at `size`, so text without a zero byte is taken whole and never read past its
  // end.
  const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, size));
  return std::string(bytes, end != nullptr ? end : bytes + size);
}

// "страница 0x14800".
std::string PageLabel(int64_t offset) { return "страница " + PageName(offset); }

// One walk of one tree. Holds a page per level on the stack of the calls,
// and per level the page reached last and the right neighbour it names.
class TreeWalk {
 public:
  // `read_page` reads the page at an offset into 512 bytes.
  using PageReader = std::function<void(int64_t offset, uint8_t* page)>;
  // The tag and the visitor are held by reference and must outlive the walk. An object serves one
  // Run, since the per-level state is set up only here.
  TreeWalk(PageReader read_page, int64_t length, const IndexTag& tag, KeyPad pad,
           const IndexFile::KeyVisitor& visit)
      : read_page_(std::move(read_page)), length_(length), tag_(tag), pad_(pad), visit_(visit) {
    last_.fill(kNoPage);
    right_.fill(kNoPage);
  }

  // Visit compares a page's right neighbour only when the next page of that level arrives, so the
  // last page of each level is left for the loop here: it must name no neighbour. A walk that
  // returns has reached a leaf, because interior pages without keys are refused, so leaf_level_ is
  // set by then.
  void Run() {
    std::array<uint8_t, kMostKeyLength> last{};
    int trail = 0;
    Visit(tag_.Root, 0, last.data(), trail);
    for (int level = 0; level <= leaf_level_; ++level) {
      if (right_[static_cast<size_t>(level)] != kNoPage) {
        Damage("страница " + PageName(last_[static_cast<size_t>(level)]) +
               " последняя на своем уровне, но указывает вправо на " +
               PageName(right_[static_cast<size_t>(level)]));
      }
    }
  }

 private:
  void CheckPointer(int64_t offset) const {
    if (offset + kIndexPage > length_) Damage("страница " + PageName(offset) + " вне файла");
    if (offset % kIndexPage != 0) {
      Damage("страница " + PageName(offset) + " не на границе 512 байт");
    }
    if (offset < kIndexHeaderBytes) Damage("страница " + PageName(offset) + " в заголовке файла");
  }

  // Checks the node at `offset`, `level` below the root, and everything
  // below it; leaves its last key in `last` (KeyLength bytes) and how many
  // of that key's trailing bytes are pad filled in here in `last_trail`.
  void Visit(int64_t offset, int level, uint8_t* last, int& last_trail) {
    // The limit keeps `level` inside last_ and right_, and it bounds the recursion even when a
    // child pointer leads back to a page above it.
    if (level >= kMostLevels) {
      Damage("дерево глубже " + std::to_string(kMostLevels) + " уровней (страница " +
             PageName(offset) + ")");
    }
    CheckPointer(offset);
    // The page is a copy of its own: visits to the children may move the reader's window while
    // later entries of this page are still to be read.
    std::array<uint8_t, kPage> page;
    read_page_(offset, page.data());
    const uint32_t attributes = Le16(page.data());
    const bool leaf = (attributes & 2) != 0;
    // Bit 1 marks the root and must be set at level 0 and nowhere else; bit 2 marks a leaf. A root
    // that is also a leaf has 3, another leaf 2, another interior node 0.
    if ((attributes & ~3u) != 0 || ((attributes & 1) != 0) != (level == 0)) {
      Damage(PageLabel(offset) + ": неверные признаки узла (" + std::to_string(attributes) + ")");
    }
    const uint32_t keys = Le16(page.data() + 2);
    // Only a tag that holds nothing has a page without keys: its root.
    if (keys == 0 && !(level == 0 && leaf)) Damage(PageLabel(offset) + " пуста");
    // The first leaf reached fixes the depth for the whole tree. If it lies at level 2, a later
    // leaf at level 1 is refused, and so is an interior node at level 2.
    if (leaf ? leaf_level_ >= 0 && level != leaf_level_
             : leaf_level_ >= 0 && level >= leaf_level_) {
      Damage(PageLabel(offset) + ": листья дерева на разных уровнях");
    }
    if (leaf) leaf_level_ = level;
    const auto at = static_cast<size_t>(level);
    const int64_t left = Neighbour(page.data() + 4);
    // Depth-first order reaches the pages of one level from left to right, so the page reached
    // before this one must point here, and this one must point back to it. The first page of a
    // level must have no left neighbour.
    if (last_[at] != kNoPage && right_[at] != offset) {
      Damage("страница " + PageName(last_[at]) + ": правый сосед " + NeighbourName(right_[at]) +
             ", а за ней в дереве " + PageName(offset));
    }
    if (left != last_[at]) {
      Damage(PageLabel(offset) + ": левый сосед " + NeighbourName(left) +
             ", а перед ней в дереве " + NeighbourName(last_[at]));
    }
    last_[at] = offset;
    right_[at] = Neighbour(page.data() + 8);
    // `last` and `last_trail` stay as they were. Only an empty root gets here, and Run does not
    // use them.
    if (keys == 0) return;
    if (leaf) {
      Leaf(page.data(), offset, keys, last, last_trail);
    } else {
      Interior(page.data(), offset, keys, level, last, last_trail);
    }
  }

  // An entry is the key, four bytes not read here, and four bytes of child offset. For a key
  // length of 10 an entry takes 18 bytes, so 27 fit (12 + 486 = 498) and 28 do not (516).
  void Interior(const uint8_t* page, int64_t offset, uint32_t keys, int level, uint8_t* last,
                int& last_trail) {
    const auto key_length = static_cast<size_t>(tag_.KeyLength);
    const size_t entry = key_length + 8;
    if (kInteriorEntries + keys * entry > kPage) {
      Damage(PageLabel(offset) + ": " + std::to_string(keys) + " ключей не помещаются в страницу");
    }
    std::array<uint8_t, kMostKeyLength> below{};
    for (uint32_t k = 0; k < keys; ++k) {
      const uint8_t* key = page + kInteriorEntries + k * entry;
      const int64_t child = Be32(key + key_length + 4);
      int trail = 0;
      Visit(child, level + 1, below.data(), trail);
      if (!SameKey(key, below.data(), trail)) {
        Damage(PageLabel(offset) + ": ключ " + std::to_string(k + 1) +
               " не равен последнему ключу страницы " + PageName(child));
      }
    }
    // Each key was found equal to the last key of its child, so the last entry stands for the
    // whole subtree. It is stored in full, so no byte of it counts as filled in.
    std::memcpy(last, page + kInteriorEntries + (keys - 1) * entry, key_length);
    last_trail = 0;
  }

  // Whether the key `above` of an interior node is the key `below`, whose
  // last `trail` bytes were filled in with the pad.
  bool SameKey(const uint8_t* above, const uint8_t* below, int trail) const {
    // Bytes stored in the leaf must match exactly; the filled-in tail is judged by the entry
    // above. With length 10 and trail 7, three bytes are compared and the other seven must all be
    // the pad or, when the pad is not known, all spaces or all zeros.
    const auto key_length = static_cast<size_t>(tag_.KeyLength);
    const size_t stored = key_length - static_cast<size_t>(trail);
    if (std::memcmp(above, below, stored) != 0) return false;
    const auto all = [&](uint8_t byte) {
      return std::all_of(above + stored, above + key_length,
                         [byte](uint8_t b) { return b == byte; });
    };
    return pad_.known ? all(pad_.byte) : all(' ') || all(0);
  }

  // Packed entries grow up from byte 24 while key bytes grow down from the page's end, the first
  // key lying last. Each key is rebuilt in `key` over the one before it, which supplies the
  // leading bytes they share.
  void Leaf(const uint8_t* page, int64_t offset, uint32_t keys, uint8_t* key, int& last_trail) {
    const uint32_t free_bytes = Le16(page + 12);
    const uint32_t record_mask = Le32(page + 14);
    const unsigned record_bits = page[20];
    const unsigned duplicate_bits = page[21];
    const unsigned trail_bits = page[22];
    const unsigned entry = page[23];
    // These limits make the unpacking below valid: an entry fits in 64 bits, the shifts stay under
    // 64, and the three fields fit in the entry. Each stored mask must also agree with its bit
    // count.
    if (entry < 1 || entry > 8 || record_bits < 1 || record_bits > 32 || duplicate_bits > 8 ||
        trail_bits > 8 || record_bits + duplicate_bits + trail_bits > 8 * entry ||
        record_mask != Mask(record_bits) || page[18] != Mask(duplicate_bits) ||
        page[19] != Mask(trail_bits)) {
      Damage(PageLabel(offset) + ": неверная разметка записей листа");
    }
    const size_t entries_end = kLeafEntries + size_t{keys} * entry;
    if (entries_end > kPage) {
      Damage(PageLabel(offset) + ": " + std::to_string(keys) + " ключей не помещаются в страницу");
    }
    const auto key_length = static_cast<unsigned>(tag_.KeyLength);
    size_t bytes_at = kPage;
    for (uint32_t k = 0; k < keys; ++k) {
      uint64_t packed = 0;
      for (unsigned b = 0; b < entry; ++b) {
        packed |= uint64_t{page[kLeafEntries + k * entry + b]} << (8 * b);
      }
      // From the low bits up come the record number, the shared leading bytes and the trailing
      // pad. With 16, 4 and 4 bits, 0x430005 is record 5, 3 duplicates and 4 trailing bytes; for a
      // key length of 10, three bytes are stored.
      const auto record = static_cast<uint32_t>(packed & record_mask);
      const auto duplicates = static_cast<unsigned>((packed >> record_bits) & Mask(duplicate_bits));
      const auto trail =
          static_cast<unsigned>((packed >> (record_bits + duplicate_bits)) & Mask(trail_bits));
      // Named only for a fault: this runs for every key.
      const auto what = [&] { return PageLabel(offset) + ": ключ " + std::to_string(k + 1); };
      // The first key of a page has no predecessor here, so it may share nothing; otherwise it
      // would take bytes left over from another leaf. The sum is checked before the unsigned
      // subtraction below, which would wrap.
      if ((k == 0 && duplicates != 0) || duplicates + trail > key_length) {
        Damage(what() + " сжат неверно");
      }
      if (record == 0) Damage(what() + " без номера записи");
      const size_t stored = key_length - duplicates - trail;
      // Tested before bytes_at is lowered, so it cannot wrap and key bytes cannot run into the
      // entries.
      if (bytes_at < entries_end + stored)
        Damage(PageLabel(offset) + ": ключи не помещаются в страницу");
      bytes_at -= stored;
      std::memcpy(key + duplicates, page + bytes_at, stored);
      std::memset(key + duplicates + stored, pad_.byte, trail);
      // The span shows the shared buffer, which the next key overwrites, so a visitor that needs
      // the key later must copy it.
      visit_(record, std::span<const uint8_t>(key, key_length));
      last_trail = static_cast<int>(trail);
    }
    // The gap between entries and key bytes must be exactly what the header says. Two 3-byte
    // entries end at 30; with 8 key bytes stored the keys begin at 504, so 474 bytes must be free.
    if (free_bytes != bytes_at - entries_end) {
      Damage(PageLabel(offset) + ": свободных байт " + std::to_string(free_bytes) + ", по ключам " +
             std::to_string(bytes_at - entries_end));
    }
  }

  PageReader read_page_;
  const int64_t length_;
  const IndexTag& tag_;
  const KeyPad pad_;
  const IndexFile::KeyVisitor& visit_;
  // The level of the leaves, once one was reached.
  int leaf_level_ = -1;
  // Per level: the page reached last, and the right neighbour it names.
  std::array<int64_t, kMostLevels> last_;
  std::array<int64_t, kMostLevels> right_;
};

}  // namespace

std::string PageName(int64_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%" PRIX64, static_cast<uint64_t>(offset));
  return text;
}

IndexFile::IndexFile(const std::string& path)
    : file_(File::OpenExclusive(path, Access::kRead)), length_(file_.Size()) {
  if (length_ == 0) throw IndexDamage("файл пуст");
  if (length_ % kIndexPage != 0) {
    // Whole pages are assumed from here on.
    throw IndexDamage("длина файла " + std::to_string(length_) + " не кратна 512");
  }
  if (length_ < kIndexHeaderBytes + kIndexPage) throw IndexDamage("файл короче заголовка");
  std::array<uint8_t, kPage> header;
  ReadPage(0, header.data());
  const uint8_t options = header[14];
  if ((options & (kIndexCompact | kIndexCompound)) != (kIndexCompact | kIndexCompound)) {
    Damage("заголовок файла не составного сжатого индекса (признаки " + std::to_string(options) +
           ")");
  }
  if (Le16(header.data() + 12) != kTagNameLength) {
    Damage("длина имен в списке тегов " + std::to_string(Le16(header.data() + 12)) + " вместо 10");
  }
  IndexTag list;
  list.Root = Le32(header.data());
  list.KeyLength = kTagNameLength;
  list.Options = options;
  std::vector<std::pair<std::string, int64_t>> found;
  // The list is a tree whose keys are tag names and whose record numbers are the file offsets of
  // the tag headers. Its pad is passed as not known, so interior names may end in spaces or zero
  // bytes; both are trimmed.
  WalkTag(list, KeyPad{' ', false}, [&](uint32_t record, std::span<const uint8_t> key) {
    if (found.size() == kMostTags) Damage("тегов больше " + std::to_string(kMostTags));
    std::string name(key.begin(), key.end());
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    if (name.empty()) Damage("тег без имени в списке тегов");
    found.emplace_back(std::move(name), record);
  });
  tags_.reserve(found.size());
  // Tag headers are read only after the list was walked to its end, so a fault in the list is
  // reported before one in a tag.
  for (auto& [name, offset] : found) tags_.push_back(ReadTagHeader(offset, std::move(name)));
}

void IndexFile::ReadPage(int64_t offset, uint8_t* page) const {
  // Pages come from a window of the file read at once: the pages of a tree
  // lie mostly one after another, so most reads cost no system call.
  if (offset < window_start_ || offset + kIndexPage > window_start_ + window_length_) {
    if (window_.empty()) window_ = AllocateBuffer(kWindowBytes);
    // The window starts at a multiple of kWindowBytes and is cut short at the file's end. It
    // changes even though the method is const, so threads must not read through one IndexFile at
    // the same time.
    window_start_ = offset - offset % kWindowBytes;
    const auto wanted =
        static_cast<size_t>(std::min<int64_t>(kWindowBytes, length_ - window_start_));
    window_length_ = static_cast<int64_t>(file_.ReadAt(window_start_, window_.data(), wanted));
    // Offsets were checked against the length taken at opening, so missing bytes here are a failed
    // read and not damage to the index.
    if (offset + kIndexPage > window_start_ + window_length_) ThrowReadError(file_.path());
  }
  std::memcpy(page, window_.data() + (offset - window_start_), kPage);
}

// A tag header spans two pages: the fields are in the first, the pool of expressions in the
// second. The root is taken unchecked, since the walk checks it like any other page pointer.
IndexTag IndexFile::ReadTagHeader(int64_t offset, std::string name) const {
  const std::string what = "тег " + name + ": ";
  if (offset % kIndexPage != 0 || offset < kIndexHeaderBytes ||
      offset + kIndexHeaderBytes > length_) {
    Damage(what + "заголовок " + PageName(offset) + " вне файла");
  }
  std::array<uint8_t, kIndexHeaderBytes> header;
  ReadPage(offset, header.data());
  ReadPage(offset + kIndexPage, header.data() + kPage);
  IndexTag tag;
  tag.Name = std::move(name);
  tag.Header = offset;
  tag.Root = Le32(header.data());
  tag.KeyLength = static_cast<int>(Le16(header.data() + 12));
  tag.Options = header[14];
  // The walk keeps keys in fixed buffers of kMostKeyLength bytes and relies on this range.
  if (tag.KeyLength < 1 || tag.KeyLength > kMostKeyLength) {
    Damage(what + "длина ключа " + std::to_string(tag.KeyLength));
  }
  if ((tag.Options & kIndexCompact) == 0) {
    Damage(what + "не сжатый формат (признаки " + std::to_string(tag.Options) + ")");
  }
  // An expression of the pool: `at` its position and length there.
  const auto expression = [&](size_t at, const char* which) {
    const uint32_t position = Le16(header.data() + at);
    const uint32_t size = Le16(header.data() + at + 2);
    // Both values are 16-bit, so the sum cannot overflow. Position 500 with size 20 would end at
    // 520, beyond the 512 bytes of the pool.
    if (position + size > kPage) Damage(what + "выражение " + which + " вне заголовка");
    std::string text = TextUpToZero(header.data() + kPage + position, size);
    if (text.empty()) Damage(what + "нет выражения " + which);
    return text;
  };
  tag.KeyExpression = expression(508, "ключа");
  // Without the option bit the position and length are not looked at, and ForExpression stays
  // empty.
  if ((tag.Options & kIndexHasFor) != 0) tag.ForExpression = expression(504, "FOR");
  return tag;
}

// Keys arrive in leaf order, left to right. Damage found midway throws after earlier keys were
// already visited, so whatever the visitor gathered is then incomplete.
void IndexFile::WalkTag(const IndexTag& tag, KeyPad pad, const KeyVisitor& visit) const {
  TreeWalk([this](int64_t offset, uint8_t* page) { ReadPage(offset, page); }, length_, tag, pad,
           visit)
      .Run();
}

}  // namespace talvik
