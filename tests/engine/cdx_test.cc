// The index check: a compound index built by the sample builder beside a
// table built by the table builder, judged sound, then damaged by name and
// judged damaged or stale for the first fault; key expressions computed as
// the platform computes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/cdx_check.h"
#include "engine/cdx_key.h"
#include "engine/names.h"
#include "sample/cdx_builder.h"
#include "sample/dbf_builder.h"
#include "tests/engine/table_fixture.h"

namespace talvik {
namespace {

using sample::FieldDef;
using sample::IndexBuilder;
using sample::IndexKey;
using sample::TableBuilder;
using sample::TagDef;
using sample::TagLayout;

// A record is 39 bytes: one byte for the deletion mark, then 8, 12, 10 and 8 bytes of fields. The
// offsets below count that first byte, so DATE begins at 1 + 8 + 12 + 10 = 31. Changing a width
// here means changing them, Record() and the byte offsets written out in Faults().
const std::vector<FieldDef> kFields = {
    {"CODE", 'C', 8, 0}, {"NAME", 'C', 12, 0}, {"SUM", 'N', 10, 2}, {"DATE", 'D', 8, 0}};
constexpr size_t kCodeAt = 1;
constexpr size_t kNameAt = 9;
constexpr size_t kDateAt = 31;

// Names in mixed case (code page 1251) with their UPPER().
const std::pair<std::string, std::string> kWords[] = {
    {"\xB8\xEB\xEA\xE0", "\xA8\xCB\xCA\xC0"},  // ёлка
    {"\xD1\xF7\xE5\xF2", "\xD1\xD7\xC5\xD2"},  // Счет
    {"Bank", "BANK"},
    {"\xFF\xF9\xE8\xEA", "\xDF\xD9\xC8\xCA"},  // ящик
};

// Brings the text to exactly `length` bytes: a shorter one gains spaces, a longer one would be
// cut.
std::string Padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// The word repeats every 4 records and the number every 97, so a name comes back only after 388
// records. Index 5 gives the second word followed by "5". At most 4 + 2 bytes are used of the 12,
// so nothing is cut.
std::string Name(int64_t index, bool upper) {
  const auto& word = kWords[index % 4];
  return Padded((upper ? word.second : word.first) + std::to_string(index % 97), 12);
}

// The tags of the platform's indexes, and one whose expression the check
// cannot follow.
enum Tag { kCode, kDateCode, kDeleted, kNameSum, kOther };

// A table of `count` records, every seventh deleted, with names.
std::string TableBytes(int64_t count) {
  const TableBuilder table =
      TableBuilder().WithFields(kFields).WithRecords(count).WithValues().WithEveryDeleted(7);
  std::string bytes = table.Bytes();
  for (int64_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(table.header_length() + i * table.record_length());
    // Twelve bytes replace twelve, so the offsets of the later records hold.
    bytes.replace(at + kNameAt, 12, Name(i, false));
  }
  return bytes;
}

// Cuts out one record with its deletion mark, counting from 0. The sizes are worked out by hand
// from kFields: the header takes 32 + 4 * 32 + 1 = 161 bytes and a record 39.
std::string Record(const std::string& table, int64_t index) {
  const size_t header = 32 + 32 * kFields.size() + 1;
  const size_t length = 1 + 8 + 12 + 10 + 8;
  return table.substr(header + static_cast<size_t>(index) * length, length);
}

// The tags of an index of the table `table` (`count` records) as the
// platform would build it. The keys of CODE stay in record order, which
// is not the order of their bytes ("10" before "9"); the others are
// sorted by their bytes.
std::vector<TagDef> Tags(const std::string& table, int64_t count) {
  // The order must be that of enum Tag, whose values index this vector and the builder's layout
  // alike. The number is the key length: 12 for DATECODE is 8 bytes of date and 4 of code, 24 for
  // NAMESUM is a 12-byte name and a 12-byte STR().
  std::vector<TagDef> tags = {
      {"CODE", "CODE", ".NOT.DELETED()", 8, {}},
      {"DATECODE", "DTOS(DATE)+SUBSTR(CODE,1,4)", "", 12, {}},
      {"IDELETED", "\"D\"", "DELETED()", 1, {}},
      {"NAMESUM", "UPPER(NAME)+STR(SUM,12,2)", ".NOT.DELETED()", 24, {}},
      {"OTHER", "ALLTRIM(NAME)", ".NOT.DELETED()", 12, {}},
  };
  for (int64_t i = 0; i < count; ++i) {
    const std::string record = Record(table, i);
    // Index entries number records from 1, the loop from 0.
    const auto number = static_cast<uint32_t>(i + 1);
    const bool deleted = record[0] == '*';
    char sum[16];
    // SUM is taken to be 1.25 times the index. Such products never need more than two decimals, so
    // the format rounds nothing; index 3 gives "3.75" behind eight spaces.
    std::snprintf(sum, sizeof sum, "%12.2f", static_cast<double>(i) * 1.25);
    // DATECODE has no FOR clause, so its key is added before the deleted records are turned away.
    tags[kDateCode].keys.push_back({number, record.substr(kDateAt, 8) + record.substr(1, 4)});
    if (deleted) {
      tags[kDeleted].keys.push_back({number, "D"});
      // The three tags below are for .NOT.DELETED(), so a deleted record must not reach them.
      continue;
    }
    tags[kCode].keys.push_back({number, record.substr(kCodeAt, 8)});
    // The capitals come from the table of words and not from the checker's own UPPER(), so an
    // error there cannot hide by appearing on both sides.
    tags[kNameSum].keys.push_back({number, Name(i, true) + sum});
    tags[kOther].keys.push_back({number, record.substr(kNameAt, 12)});
  }
  for (TagDef& tag : tags) {
    if (tag.name == "CODE") continue;
    // Strings compare by unsigned bytes, which puts Cyrillic after Latin. The sort must be stable:
    // every key of IDELETED is "D", and equal keys have to stay in order of record number.
    std::stable_sort(tag.keys.begin(), tag.keys.end(),
                     [](const IndexKey& a, const IndexKey& b) { return a.key < b.key; });
  }
  return tags;
}

class CdxTest : public testing::TableTest {
 protected:
  // With 8 keys to a leaf and 6 to an interior node, the 2571 keys of CODE need 322 leaves, then
  // 54, 9, 2 and 1 nodes above them. The tests that pick pages by level and position rely on these
  // limits.
  static IndexBuilder Index(const std::vector<TagDef>& tags) {
    IndexBuilder index;
    for (const TagDef& tag : tags) index.WithTag(tag);
    // Small nodes: a few thousand records make trees five levels deep.
    return index.WithNodeLimits(8, 6);
  }

  // Writes SC1.DBF and SC1.CDX.
  std::string Put(const std::string& table, const std::string& index) {
    // The index goes beside the table under the same base name, which is how CheckIndex finds it:
    // it is given only the table's path, the one returned here.
    PutBytes("SC1.CDX", index);
    return PutBytes("SC1.DBF", table);
  }
};

// Reasons in Faults() spell out 3000 and 2999, so they must change along with this count.
constexpr int64_t kRecords = 3000;

TEST_F(CdxTest, SoundIndexOfFiveLevelsIsSound) {
  const std::string table = TableBytes(kRecords);
  const IndexBuilder index = Index(Tags(table, kRecords));
  const std::vector<TagLayout> layout = index.Layout();
  EXPECT_EQ(layout[kCode].levels.size(), 5u);
  EXPECT_EQ(layout[kDateCode].levels.size(), 5u);
  const std::string path = Put(table, index.Bytes());

  const IndexVerdict structure = CheckIndex(path);
  EXPECT_EQ(structure.State, IndexState::kSound) << structure.Reason;
  EXPECT_EQ(structure.Reason, "");
  EXPECT_EQ(structure.IndexPath, PathOf("SC1.CDX"));
  EXPECT_EQ(structure.Tags, 5);
  // Deletion starts with the first record and takes every seventh, hence the rounding up: 3006 / 7
  // gives 429 deleted and leaves 2571 live.
  const int64_t deleted = (kRecords + 6) / 7;
  const int64_t live = kRecords - deleted;
  // CODE, NAMESUM and OTHER hold the live records, DATECODE all of them, IDELETED the deleted
  // ones: 3 * 2571 + 3000 + 429 = 11142 keys.
  EXPECT_EQ(structure.Keys, live * 3 + kRecords + deleted);
  EXPECT_EQ(structure.TagsNotMatched, 0);
  EXPECT_EQ(structure.KeysRecomputed, 0);

  const IndexVerdict deep = CheckIndex(path, IndexDepth::kKeys);
  EXPECT_EQ(deep.State, IndexState::kSound) << deep.Reason;
  // OTHER drops out, since ALLTRIM() is not computed. Its 2571 keys are counted as not recomputed,
  // and the verdict stays sound.
  EXPECT_EQ(deep.KeysRecomputed, live * 2 + kRecords + deleted);
  EXPECT_EQ(deep.TagsNotRecomputed, 1);
  EXPECT_EQ(deep.KeysNotRecomputed, live);
}

TEST_F(CdxTest, FullPagesAndEmptyTagsAreSound) {
  // No records leave every tag empty. A single record is a deleted one, so CODE, NAMESUM and OTHER
  // are empty while DATECODE and IDELETED hold one key each. The last count runs with the
  // builder's own node limits instead of the small ones.
  for (const int64_t count : {int64_t{0}, int64_t{1}, kRecords}) {
    SCOPED_TRACE(count);
    const std::string table = TableBytes(count);
    IndexBuilder index;
    for (const TagDef& tag : Tags(table, count)) index.WithTag(tag);
    const IndexVerdict verdict = CheckIndex(Put(table, index.Bytes()), IndexDepth::kKeys);
    EXPECT_EQ(verdict.State, IndexState::kSound) << verdict.Reason;
  }
}

TEST_F(CdxTest, IndexIsFoundWhateverTheCaseOfItsName) {
  const std::string table = TableBytes(20);
  const std::string path = PutBytes("sc1.dbf", table);
  // With no index beside the table the verdict is absent, which is neither damaged nor stale, and
  // the path stays empty.
  EXPECT_EQ(CheckIndex(path).State, IndexState::kAbsent);
  EXPECT_EQ(CheckIndex(path).IndexPath, "");
  PutBytes("Sc1.Cdx", Index(Tags(table, 20)).Bytes());
  const IndexVerdict verdict = CheckIndex(path);
  EXPECT_EQ(verdict.State, IndexState::kSound) << verdict.Reason;
  // The same file; a system that ignores case may give it the spelling of
  // the table's name.
  EXPECT_TRUE(NamesEqualIgnoringCase(verdict.IndexPath, PathOf("Sc1.Cdx"))) << verdict.IndexPath;
}

// A table whose header cannot be trusted has no records to compare with:
// the index is only walked.
TEST_F(CdxTest, IndexBesideAnUntrustedTableIsOnlyWalked) {
  const std::string table = TableBytes(40);
  std::string untrusted = table;
  // Bytes 8 and 9 hold the header length, low byte first; the true value here is 161.
  untrusted[8] = 16;  // HeaderLength below 32
  untrusted[9] = 0;
  std::vector<TagDef> tags = Tags(table, 40);
  // The table has 40 records, so beside a trusted header record 99 would make the index stale. A
  // sound verdict shows that nothing was compared, even though the deep check was asked for.
  tags[kCode].keys.push_back({99, "99      "});
  const IndexVerdict verdict = CheckIndex(Put(untrusted, Index(tags).Bytes()), IndexDepth::kKeys);
  EXPECT_EQ(verdict.State, IndexState::kSound) << verdict.Reason;
  EXPECT_TRUE(verdict.TableUntrusted);
  EXPECT_EQ(verdict.KeysRecomputed, 0);
}

// Writes the low byte first, as the root and right-neighbour pointers are stored: 512 becomes 00
// 02 00 00. The four bytes must already exist, because the string is not extended.
void PutLe32(std::string& bytes, int64_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<size_t>(at + i)] = static_cast<char>(value >> (8 * i));
}

// A way to damage an index (its bytes and layout) or its table.
struct Fault {
  const char* name;
  // Edits copies of the sound bytes in place. The layout is that of the sound index, so its
  // offsets tell where pages lay before the damage.
  std::function<void(std::string& index, const std::vector<TagLayout>& layout, std::string& table)>
      apply;
  IndexState state;
  // The reason; "..." stands for any text.
  std::function<std::string(const std::vector<TagLayout>& layout)> reason;
};

std::string Page(int64_t offset) { return PageName(offset); }

std::vector<Fault> Faults() {
  // The last level of a layout is its leaves, from left to right. The faults capture this helper
  // by value because they are called after Faults() has returned.
  const auto leaves = [](const std::vector<TagLayout>& l) { return l[kCode].levels.back(); };
  // Each entry makes one change, so that the expected reason is the first one met. The halved file
  // is rounded down to whole pages of 512 bytes; otherwise its odd length could be reported
  // instead.
  return {
      {"file cut in half",
       [](std::string& index, auto&, auto&) { index.resize(index.size() / 2 / 512 * 512); },
       IndexState::kDamaged, [](auto&) { return std::string("индекс поврежден: ..."); }},
      {"length not whole pages", [](std::string& index, auto&, auto&) { index.push_back('\0'); },
       IndexState::kDamaged,
       [](auto&) { return std::string("индекс поврежден: длина файла ... не кратна 512"); }},
      {"file header not compound", [](std::string& index, auto&, auto&) { index[14] = 0x20; },
       IndexState::kDamaged, [](auto&) { return std::string("индекс поврежден: заголовок ..."); }},
      {"one leaf zeroed",
       [=](std::string& index, auto& layout, auto&) {
         std::fill_n(index.begin() + leaves(layout)[3], 512, '\0');
       },
       IndexState::kDamaged,
       [=](auto& layout) {
         return "индекс поврежден: страница " + Page(leaves(layout)[3]) + " пуста";
       }},
      {"root beyond the file",
       [](std::string& index, auto& layout, auto&) {
         // A tag's header begins with the offset of its root page. The file's size plus 4096 is
         // still a multiple of 512, so the pointer is wrong only in lying past the end.
         PutLe32(index, layout[kNameSum].header, static_cast<uint32_t>(index.size() + 4096));
       },
       IndexState::kDamaged,
       [](auto&) { return std::string("индекс поврежден: страница ... вне файла"); }},
      {"root inside the file's header",
       [](std::string& index, auto& layout, auto&) { PutLe32(index, layout[kCode].header, 512); },
       IndexState::kDamaged,
       [](auto&) { return std::string("индекс поврежден: страница 0x200 в заголовке файла"); }},
      {"leaf chain loops back from its end",
       [=](std::string& index, auto& layout, auto&) {
         // The pointer to the right neighbour lies 8 bytes into a page.
         PutLe32(index, leaves(layout).back() + 8, static_cast<uint32_t>(leaves(layout)[0]));
       },
       IndexState::kDamaged,
       [=](auto& layout) {
         return "индекс поврежден: страница " + Page(leaves(layout).back()) +
                " последняя на своем уровне, но указывает вправо на " + Page(leaves(layout)[0]);
       }},
      {"leaf chain loops back from its middle",
       [=](std::string& index, auto& layout, auto&) {
         // Leaf 5 now names leaf 2, while the parent nodes put leaf 6 after it. The fault shows
         // because the chain is compared with the order of the tree.
         PutLe32(index, leaves(layout)[5] + 8, static_cast<uint32_t>(leaves(layout)[2]));
       },
       IndexState::kDamaged,
       [=](auto& layout) {
         return "индекс поврежден: страница " + Page(leaves(layout)[5]) + ": правый сосед " +
                Page(leaves(layout)[2]) + ", а за ней в дереве " + Page(leaves(layout)[6]);
       }},
      {"a child pointing back at its parent",
       [](std::string& index, auto& layout, auto&) {
         // The first page below the root becomes its own first child, so a walk down would never
         // reach a leaf. What ends it is the limit of 16 levels, and the expected reason names
         // that limit.
         const int64_t parent = layout[kCode].levels[1][0];
         // The first entry's child pointer: after its 8-byte key and record.
         const int64_t at = parent + 12 + 8 + 4;
         // The child pointer is stored high byte first, the reverse of PutLe32.
         for (int i = 0; i < 4; ++i)
           index[static_cast<size_t>(at + i)] = static_cast<char>(parent >> (24 - 8 * i));
       },
       IndexState::kDamaged,
       [](auto& layout) {
         return "индекс поврежден: дерево глубже 16 уровней (страница " +
                Page(layout[kCode].levels[1][0]) + ")";
       }},
      {"interior key not the last key below",
       [](std::string& index, auto& layout, auto&) {
         // Flips one bit in the first byte of the page's first key. The page's last key, which the
         // level above repeats, is untouched, so the mismatch is with the child below and is
         // reported as key 1 of this page.
         index[static_cast<size_t>(layout[kCode].levels[2][1] + 12)] ^= 1;
       },
       IndexState::kDamaged,
       [](auto& layout) {
         return "индекс поврежден: страница " + Page(layout[kCode].levels[2][1]) +
                ": ключ 1 не равен последнему ключу страницы ...";
       }},
      {"more keys than a leaf holds",
       [=](std::string& index, auto& layout, auto&) { index[leaves(layout)[1] + 2] = 120; },
       IndexState::kDamaged, [](auto&) { return std::string("индекс поврежден: страница ..."); }},
      {"table one record short of the index",
       [](auto&, auto&, std::string& table) { table = TableBytes(kRecords - 1); },
       IndexState::kStale,
       [](auto&) {
         return std::string(
             "индекс не соответствует таблице: запись 3000 есть в индексе, в таблице 2999 "
             "записей");
       }},
      {"record deleted without the index",
       [](auto&, auto&, std::string& table) {
         // The deletion mark of index 10, which is record 11: 161 + 10 * 39 = 551. The record was
         // live, as 10 is not a multiple of 7, so CODE, the first tag, still lists it.
         table[static_cast<size_t>(32 + 32 * 4 + 1 + 10 * 39)] = '*';
       },
       IndexState::kStale,
       [](auto&) {
         return std::string(
             "индекс не соответствует таблице: запись 11 помечена удаленной, но есть в теге "
             "CODE");
       }},
      {"record brought back without the index",
       [](auto&, auto&, std::string& table) {
         // Index 7 is record 8, one of the deleted ones. Clearing its mark makes IDELETED wrong as
         // well, but CODE comes first and so gives the reason.
         table[static_cast<size_t>(32 + 32 * 4 + 1 + 7 * 39)] = ' ';
       },
       IndexState::kStale,
       [](auto&) {
         return std::string("индекс не соответствует таблице: записи 8 нет в теге CODE");
       }},
  };
}

TEST_F(CdxTest, DamageIsFoundWithItsFirstReason) {
  const std::string sound_table = TableBytes(kRecords);
  const IndexBuilder builder = Index(Tags(sound_table, kRecords));
  const std::vector<TagLayout> layout = builder.Layout();
  for (const Fault& fault : Faults()) {
    SCOPED_TRACE(fault.name);
    // Every fault starts from fresh copies, so damage does not add up from one case to the next.
    std::string index = builder.Bytes();
    std::string table = sound_table;
    fault.apply(index, layout, table);
    const IndexVerdict verdict = CheckIndex(Put(table, index), IndexDepth::kKeys);
    EXPECT_EQ(verdict.State, fault.state);
    const std::string reason = fault.reason(layout);
    // A reason with "..." is checked by what stands before and after the dots. When the dots end
    // the text, the part after them is empty and matches anything.
    const size_t any = reason.find("...");
    if (any == std::string::npos) {
      EXPECT_EQ(verdict.Reason, reason);
    } else {
      EXPECT_TRUE(verdict.Reason.starts_with(reason.substr(0, any))) << verdict.Reason;
      EXPECT_TRUE(verdict.Reason.ends_with(reason.substr(reason.rfind("...") + 3)))
          << verdict.Reason;
    }
  }
}

// Membership by each kind of FOR clause: the tags are built from other
// records than the table holds.
TEST_F(CdxTest, EachTagHoldsExactlyWhatItsForClauseAdmits) {
  const std::string table = TableBytes(50);
  // The keys are changed before the index is built, so the pages themselves are well formed and
  // only the choice of records is wrong.
  struct Case {
    Tag tag;
    std::function<void(std::vector<IndexKey>&)> change;
    std::string reason;
  };
  const Case cases[] = {
      {kDateCode, [](auto& keys) { std::erase_if(keys, [](auto& k) { return k.record == 1; }); },
       "записи 1 нет в теге DATECODE"},
      {kDeleted,
       [](auto& keys) {
         // Record 2 is live: of 50 records the deleted ones are 1, 8, 15, 22, 29, 36, 43 and 50.
         // That is also why dropping the last key of IDELETED loses record 50.
         keys.push_back({2, "D"});
       },
       "запись 2 не помечена удаленной, но есть в теге IDELETED"},
      {kDeleted, [](auto& keys) { keys.pop_back(); }, "записи 50 нет в теге IDELETED"},
      {kNameSum,
       [](auto& keys) {
         // The made-up key does not matter, because this test runs without the deep check and key
         // contents are not compared.
         keys.push_back({15, Padded("X", 24)});
       },
       "запись 15 помечена удаленной, но есть в теге NAMESUM"},
      {kCode,
       [](auto& keys) {
         keys.push_back({51, "51      "});
       },
       "запись 51 есть в индексе, в таблице 50 записей"},
      {kDateCode,
       [](auto& keys) {
         // Record 3 is in DATECODE already. A record listed twice cannot come from a changed
         // table, so this case counts as damage, not as staleness.
         keys.push_back({3, "200301033   "});
       },
       "запись 3 дважды в теге DATECODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<TagDef> tags = Tags(table, 50);
    c.change(tags[c.tag].keys);
    const IndexVerdict verdict = CheckIndex(Put(table, Index(tags).Bytes()));
    // The expected state is read from the wording of the reason: only the case of a record listed
    // twice is damage. A new damaged case with other words would need this line changed.
    const bool damage = c.reason.find("дважды") != std::string::npos;
    EXPECT_EQ(verdict.State, damage ? IndexState::kDamaged : IndexState::kStale);
    EXPECT_EQ(verdict.Reason, (damage ? kDamagedPrefix : kStalePrefix) + c.reason);
  }
  // A clause the check does not follow: its tag is only counted.
  std::vector<TagDef> tags = Tags(table, 50);
  // Only the clause changes and the keys stay. The tag is counted in TagsNotMatched and does not
  // spoil the verdict.
  tags[kOther].for_expression = "CODE <> \"1\"";
  const IndexVerdict verdict = CheckIndex(Put(table, Index(tags).Bytes()));
  EXPECT_EQ(verdict.State, IndexState::kSound) << verdict.Reason;
  EXPECT_EQ(verdict.TagsNotMatched, 1);
}

TEST_F(CdxTest, ChangedKeyIsFoundOnlyByTheDeepCheck) {
  const std::string table = TableBytes(kRecords);
  const std::vector<TagDef> tags = Tags(table, kRecords);
  const IndexBuilder builder = Index(tags);
  std::string index = builder.Bytes();
  // The last byte of the first key of the fifth leaf of NAMESUM: the last
  // digit of its STR().
  const int64_t leaf = builder.Layout()[kNameSum].levels.back()[4];
  // The first key of a leaf ends at the page's last byte, 511. Interior pages repeat only the last
  // key of a page below, so changing a first key leaves the structure sound.
  index[static_cast<size_t>(leaf + 511)] = '9';
  // Four leaves of 8 keys come before the fifth, so its first key is number 32. This holds only
  // with the node limits set in Index().
  const IndexKey& changed = tags[kNameSum].keys[4 * 8];
  // Multiples of 1.25 end in 0 or 5, so writing '9' is sure to change the key.
  ASSERT_NE(changed.key.back(), '9');
  const std::string path = Put(table, index);

  const IndexVerdict structure = CheckIndex(path);
  EXPECT_EQ(structure.State, IndexState::kSound) << structure.Reason;
  const IndexVerdict deep = CheckIndex(path, IndexDepth::kKeys);
  EXPECT_EQ(deep.State, IndexState::kStale);
  EXPECT_TRUE(deep.Reason.starts_with(std::string(kStalePrefix) + "тег NAMESUM, запись " +
                                      std::to_string(changed.record) + ": в индексе ключ «"))
      << deep.Reason;
  EXPECT_NE(deep.Reason.find("9», по записи «"), std::string::npos) << deep.Reason;
}

TEST_F(CdxTest, KeysOfAnotherLengthThanTheExpressionGivesAreStale) {
  const std::string table = TableBytes(30);
  std::vector<TagDef> tags = Tags(table, 30);
  // The expression now gives 8 + 1 = 9 bytes while the stored keys keep 8. The reason names the
  // lengths and no record.
  tags[kCode].expression = "CODE+\"!\"";
  const IndexVerdict verdict = CheckIndex(Put(table, Index(tags).Bytes()), IndexDepth::kKeys);
  EXPECT_EQ(verdict.State, IndexState::kStale);
  EXPECT_EQ(verdict.Reason,
            std::string(kStalePrefix) + "тег CODE: длина ключа 8, а по выражению 9");
}

// Keys computed from one record, expression by expression.
TEST(KeyExpressionTest, ComputesKeysAsThePlatformDoes) {
  const std::vector<FieldDescriptor> fields = {
      {"CODE", 'C', 6, 0}, {"NAME", 'C', 8, 0},  {"SUM", 'N', 9, 2},  {"NEG", 'N', 6, 3},
      {"DATE", 'D', 8, 0}, {"EMPTY", 'D', 8, 0}, {"BLANK", 'N', 5, 0}};
  // One byte of deletion mark, then the fields at the widths given above. The literal is split
  // after \xFF because a following "1" would be read as part of the hexadecimal escape.
  const std::string record = std::string(" ") + "A12   " +
                             "\xB8\xEB\xEA\xE0 q\xFF"
                             "1" +
                             "  1234.56" + "-0.004" + "20030517" + "        " + "     ";
  // STR() of 1234.56 shows the rules of width. Seven places with one decimal give " 1234.6"; six
  // places cannot hold two decimals, so one is given up; three cannot hold even 1235 and become
  // asterisks. Without arguments the width is 10 with no decimals. A value of -0.004 rounds to
  // zero and loses its sign, and a blank number counts as 0.
  const struct {
    const char* expression;
    std::string key;
  } cases[] = {
      {"CODE", "A12   "},
      {"upper(name)",
       "\xA8\xCB\xCA\xC0 Q\xDF"
       "1"},
      {"UPPE( NAME )",
       "\xA8\xCB\xCA\xC0 Q\xDF"
       "1"},
      {"STR(SUM,12,2)", "     1234.56"},
      {"STR(SUM,7,1)", " 1234.6"},
      {"STR(SUM,6,2)", "1234.6"},
      {"STR(SUM,3)", "***"},
      {"STR(SUM)", "      1235"},
      {"STR(NEG,5,2)", " 0.00"},
      {"STR(BLANK,3)", "  0"},
      {"DTOS(DATE)+CODE", "20030517A12   "},
      {"DTOS(EMPTY)", "        "},
      {"SUBSTR(CODE,2,2)+'-'+SUBS(NAME,6)",
       "12-q\xFF"
       "1"},
      {"SUBSTR(CODE,9)+[x]", "x"},
      {"\"D\"", "D"},
      {"(CODE+\"+\")", "A12   +"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const auto expression = KeyExpression::Compile(c.expression, fields);
    ASSERT_TRUE(expression.has_value());
    // The length is known from the expression and the fields alone, before any record is read, and
    // each computed key must have exactly that length.
    EXPECT_EQ(expression->length(), c.key.size());
    const auto key = expression->Evaluate(
        std::span(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, c.key);
  }
  // Not followed, never guessed: a number or a date as the key, another
  // function, a field the table lacks, an alias, a wrong argument.
  for (const char* other : {"SUM", "DATE", "CODE+DATE", "ALLTRIM(NAME)", "VAL(CODE)", "NOSUCH",
                            "SC1->CODE", "STR(NAME,5)", "UPPER(SUM)", "SUBSTR(CODE,0,2)",
                            "STR(SUM,5,5)", "CODE+", "\"open", "CODE)", ""}) {
    SCOPED_TRACE(other);
    // Refusal comes at compile time, before any record is seen. SUBSTR() from 0 is among the
    // refused because positions count from 1.
    EXPECT_FALSE(KeyExpression::Compile(other, fields).has_value());
  }
  // A bare number is refused as a key expression above, yet its padding byte is still known: 0,
  // where character keys are padded with spaces.
  EXPECT_EQ(PadOf("SUM", fields).byte, 0);
  EXPECT_TRUE(PadOf("SUM", fields).known);
  EXPECT_EQ(PadOf("UPPER(NAME)", fields).byte, ' ');
  EXPECT_FALSE(PadOf("ALLTRIM(NAME)", fields).known);
}

TEST(KeyExpressionTest, UpperOfCyrillicAndForClauses) {
  // The letters 0xE0 to 0xFF lie exactly 0x20 above their capitals. The letter at 0xB8 is outside
  // that run, only 0x10 above its capital, and needs a rule of its own.
  for (int lower = 0xE0; lower <= 0xFF; ++lower) {
    EXPECT_EQ(UpperCp1251(static_cast<uint8_t>(lower)), lower - 0x20);
  }
  EXPECT_EQ(UpperCp1251(0xB8), 0xA8);  // ё
  for (const int same : {0xA8, 0xC0, 0xDF, int{'1'}, int{' '}, 0xB9 /* № */}) {
    EXPECT_EQ(UpperCp1251(static_cast<uint8_t>(same)), same);
  }
  EXPECT_EQ(ClassifyFor(""), ForClause::kEveryRecord);
  EXPECT_EQ(ClassifyFor(".NOT.DELETED()"), ForClause::kLiveRecords);
  EXPECT_EQ(ClassifyFor("!deleted( )"), ForClause::kLiveRecords);
  EXPECT_EQ(ClassifyFor("NOT DELETED()"), ForClause::kLiveRecords);
  EXPECT_EQ(ClassifyFor("DELETED()"), ForClause::kDeletedOnly);
  // This clause admits fewer records than DELETED() alone. Taking it for kDeletedOnly would report
  // deleted records as missing from a tag that rightly leaves them out.
  EXPECT_EQ(ClassifyFor("DELETED() .AND. CODE = \"1\""), ForClause::kNotFollowed);
}

}  // namespace
}  // namespace talvik
