/*
 * Tests how index pages are stored: the 13-byte page header and the packed entries that make up a
 * page body. Keys are held in memory as fixed-stride entries, which PackPageKeys turns into a body
 * and UnpackPageKeys restores, with a TPageKeyFormat choosing the layout. A table of hand-written
 * bodies fixes the exact bytes and drives both directions, and random key sets then widen the
 * coverage through round trips. Fill bytes such as 0xEE and 0xA5 around the buffers reveal bytes
 * written too far or left unwritten. Damaged and random bodies check that unpacking refuses bad
 * input and stays within the body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/storage/index_page_format.h"
#include "table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::Hex;

// One key of a test page; hex must spell exactly KeySize bytes. A shorter text would leave zeros
// at the end, and a longer one would run into the fields behind the key.
struct TKey {
  std::string hex;
  std::int32_t number;
  std::int32_t count = 0;
};

// In-memory entries (key, number, lower-key count, D, T) of the keys.
std::vector<std::uint8_t> Entries(std::int32_t KeySize, const std::vector<TKey>& Keys) {
  const std::int32_t stride = EntryStride(KeySize);
  // D and T start at zero here; PackPageKeys fills them in when it compresses, so the entries
  // passed to it must be writable.
  std::vector<std::uint8_t> e(Keys.size() * static_cast<std::size_t>(stride), 0);
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    std::uint8_t* at = e.data() + i * static_cast<std::size_t>(stride);
    const std::vector<std::uint8_t> key = Hex(Keys[i].hex);
    std::copy(key.begin(), key.end(), at);
    // The integers are copied in host byte order, which matches the little-endian hex texts on a
    // little-endian machine.
    std::memcpy(at + KeySize, &Keys[i].number, 4);
    std::memcpy(at + KeySize + 4, &Keys[i].count, 4);
  }
  return e;
}

TEST(PageHeader, ThirteenBytes) {
  // The fields are 1, 2, 4, 4 and 2 bytes long and follow each other without padding. Values such
  // as 03 02 for 0x0203 have unequal bytes, so a swapped byte order would show.
  const std::vector<std::uint8_t> bytes = Hex("02 03 02 0A 00 00 00 0B 00 00 01 30 01");
  const TPageHeader h = ReadPageHeader(TPageHeaderBytes(bytes.data(), kPageHeaderSize));
  EXPECT_EQ(h.PageType, kPageTypeLeaf);
  EXPECT_EQ(h.NumberOfKeys, 0x0203);
  EXPECT_EQ(h.LeftNumber, 10);
  EXPECT_EQ(h.RightNumber, 0x0100000B);
  EXPECT_EQ(h.CompressedSize, 0x0130);
  std::vector<std::uint8_t> out(kPageHeaderSize, 0xCC);
  WritePageHeader(h, TPageHeaderBuffer(out.data(), kPageHeaderSize));
  EXPECT_EQ(out, bytes);
}

// One packed body per page kind, written by hand from the entry layouts.
struct TLayoutCase {
  const char* name;
  TPageKeyFormat format;
  std::vector<TKey> keys;
  const char* packed;
  // The sizes add up to the length of packed, which ties the size calculation to the real layout.
  std::vector<std::int32_t> sizes;  // PackedEntrySize of each entry
};

// Unique 6-byte keys "ABC" and "ABD" with three zero bytes after them.
const std::vector<TKey> kUnique = {{"41 42 43 00 00 00", 1, 7}, {"41 42 44 00 00 00", 2, 9}};
// Non-unique 9-byte keys: 5 field bytes, then the RecordID suffix, whose
// own zeros are never dropped.
const std::vector<TKey> kNonUnique = {{"41 42 00 00 00 80 00 00 00", 1},
                                      {"41 43 00 00 00 80 00 00 02", 2}};
// Non-unique keys equal up to the last suffix byte: N - D < 5.
const std::vector<TKey> kSameField = {{"41 42 43 44 45 80 00 00 01", 1},
                                      {"41 42 43 44 45 80 00 00 02", 2}};

// D counts the leading bytes shared with the previous key, T the trailing zero bytes left out. In
// "leaf full unique" the second key shares 41 42 and ends in three zeros, so D = 2 and T = 3; one
// key byte remains, and 2 count bytes + 1 + 4 number bytes give 7. Branch entries stay plain even
// with icFull, and carry the lower-key count unless NoKeyStatistics is set. The key lists must
// stay above this table, since it copies them during initialization, which runs in order of
// definition within a source file.
const TLayoutCase kLayouts[] = {
    {"branch with counts", {6, true, icFull, false, kPageTypeRootBranch}, kUnique,
     "41 42 43 00 00 00 01 00 00 00 07 00 00 00  41 42 44 00 00 00 02 00 00 00 09 00 00 00", {14, 14}},
    {"branch without counts", {6, true, icNone, true, kPageTypeBranch}, kUnique,
     "41 42 43 00 00 00 01 00 00 00  41 42 44 00 00 00 02 00 00 00", {10, 10}},
    {"leaf none", {6, true, icNone, false, kPageTypeLeaf}, kUnique,
     "41 42 43 00 00 00 01 00 00 00  41 42 44 00 00 00 02 00 00 00", {10, 10}},
    {"leaf duplicate", {6, true, icDuplicateByte, false, kPageTypeRootLeaf}, kUnique,
     "00 41 42 43 00 00 00 01 00 00 00  02 44 00 00 00 02 00 00 00", {11, 9}},
    {"leaf trailing unique", {6, true, icTrailingByte, false, kPageTypeLeaf}, kUnique,
     "03 41 42 43 01 00 00 00  03 41 42 44 02 00 00 00", {8, 8}},
    {"leaf full unique", {6, true, icFull, false, kPageTypeLeaf}, kUnique,
     "00 03 41 42 43 01 00 00 00  02 03 44 02 00 00 00", {9, 7}},
    {"leaf trailing non-unique", {9, false, icTrailingByte, false, kPageTypeLeaf}, kNonUnique,
     "03 41 42 80 00 00 00 01 00 00 00  03 41 43 80 00 00 02 02 00 00 00", {11, 11}},
    {"leaf duplicate non-unique", {9, false, icDuplicateByte, false, kPageTypeLeaf}, kNonUnique,
     "00 41 42 00 00 00 80 00 00 00 01 00 00 00  01 43 00 00 00 80 00 00 02 02 00 00 00", {14, 13}},
    {"leaf full non-unique", {9, false, icFull, false, kPageTypeLeaf}, kNonUnique,
     "00 03 41 42 80 00 00 00 01 00 00 00  01 03 43 80 00 00 02 02 00 00 00", {12, 11}},
    {"leaf full non-unique, N - D < 5", {9, false, icFull, false, kPageTypeLeaf}, kSameField,
     "00 00 41 42 43 44 45 80 00 00 01 01 00 00 00  08 00 02 02 00 00 00", {15, 7}},
};

TEST(PageEntries, PackToTheLayoutOfEachKind) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const std::int32_t n = c.format.KeySize;
    std::vector<std::uint8_t> entries = Entries(n, c.keys);
    // 64 bytes leave room beyond the longest packed body of the table, 28 bytes, so the byte after
    // the end can be inspected.
    std::vector<std::uint8_t> body(64, 0xEE);
    const std::vector<std::uint8_t> expected = Hex(c.packed);
    const std::int32_t packed = PackPageKeys(c.format, entries.data(), 2, body);
    // This has to be an ASSERT: after a refusal packed would be -1, and the iterators and index
    // below would point outside the body.
    ASSERT_EQ(packed, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + packed), expected);
    EXPECT_EQ(body[static_cast<std::size_t>(packed)], 0xEE);  // nothing written beyond
    for (std::int32_t k = 0; k < 2; ++k) {
      const std::uint8_t* e = entries.data() + k * EntryStride(n);
      // D and T are read back from the entries, where PackPageKeys stored them. With
      // icDuplicateByte the second unique key has D = 2, giving 1 + 4 + 4 = 9 bytes.
      EXPECT_EQ(PackedEntrySize(c.format, e[EntryDuplicateCountAt(n)], e[EntryTrailingCountAt(n)]),
                c.sizes[static_cast<std::size_t>(k)]);
    }
  }
}

TEST(PageEntries, UnpackFromTheLayoutOfEachKind) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const std::int32_t n = c.format.KeySize;
    const std::vector<std::uint8_t> body = Hex(c.packed);
    // The 0xEE fill proves that trailing zeros dropped by packing are written again as zeros, not
    // merely assumed to be there.
    std::vector<std::uint8_t> entries(2 * static_cast<std::size_t>(EntryStride(n)), 0xEE);
    std::int32_t consumed = 0;
    ASSERT_TRUE(UnpackPageKeys(c.format, body, 2, entries.data(), consumed));
    EXPECT_EQ(consumed, static_cast<std::int32_t>(body.size()));
    const std::vector<std::uint8_t> expected = Entries(n, c.keys);
    for (std::int32_t k = 0; k < 2; ++k) {
      const std::uint8_t* got = entries.data() + k * EntryStride(n);
      const std::uint8_t* want = expected.data() + k * EntryStride(n);
      // Key and number are stored by every layout, so they are compared for all of them.
      EXPECT_EQ(0, std::memcmp(got, want, static_cast<std::size_t>(n) + 4)) << "entry " << k + 1;
      // Leaves and branches without statistics do not store the lower-key count, so the 7 and 9 in
      // kUnique cannot come back from them.
      if (IsBranchPageType(c.format.PageType) && !c.format.NoKeyStatistics) {
        EXPECT_EQ(0, std::memcmp(got + n + 4, want + n + 4, 4));
      }
    }
  }
}

// A page read into memory another page used leaves none of its bytes: the
// entries come out the same whatever the memory held before.
TEST(PageEntries, UnpackWritesEveryByteOfTheEntries) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> body = Hex(c.packed);
    const std::size_t size = 2 * static_cast<std::size_t>(EntryStride(c.format.KeySize));
    // The comparison spans the full stride, so it also covers the count, D, T and any padding,
    // which the previous test does not look at.
    std::vector<std::uint8_t> cleared(size, 0), used(size, 0xEE);
    std::int32_t consumed = 0;
    ASSERT_TRUE(UnpackPageKeys(c.format, body, 2, cleared.data(), consumed));
    ASSERT_TRUE(UnpackPageKeys(c.format, body, 2, used.data(), consumed));
    EXPECT_EQ(used, cleared);
  }
}

// Plain entries of every size, in memory another page left full: each
// entry's stored bytes, then zeros up to the next entry, and nothing
// written past the last, whether the body ends at the last entry or runs
// on (a page's body does).
TEST(PageEntries, PlainUnpackingZeroesWhatEachEntryDoesNotStore) {
  const std::uint8_t types[] = {kPageTypeBranch, kPageTypeLeaf};
  const std::int32_t counts[] = {1, 2, 3, 37};
  for (std::int32_t n = 1; n <= 40; ++n)
    for (const std::uint8_t type : types)
      for (const bool stats : {true, false})
        for (const std::int32_t count : counts)
          for (const std::size_t slack : {std::size_t{0}, std::size_t{64}}) {
            const TPageKeyFormat f{n, true, icNone, !stats, type};
            // A plain entry takes n + 4 bytes, or n + 8 on a branch with statistics. Sizes from 5
            // to 48 therefore pass through 8, 16 and 32.
            const std::int32_t each = PlainEntrySize(f);
            const auto stride = static_cast<std::size_t>(EntryStride(n));
            SCOPED_TRACE(testing::Message() << "N " << n << " type " << int(type) << " stats " << stats
                                            << " count " << count << " slack " << slack);
            // Entry k's stored bytes are k + 1, k + 2, ...: none of them zero.
            std::vector<std::uint8_t> body;
            // The largest value is 1 + 36 + 47 = 84, so no stored byte can be mistaken for the
            // 0xA5 slack or the 0xEE fill. Each entry starts one higher than the last, which
            // exposes entries that are mixed up.
            for (std::int32_t k = 0; k < count; ++k)
              for (std::int32_t b = 0; b < each; ++b) body.push_back(static_cast<std::uint8_t>(1 + (k + b) % 250));
            body.resize(body.size() + slack, 0xA5);
            // The 8 extra bytes behind the last stride are a guard area, checked at the end of the
            // loop.
            std::vector<std::uint8_t> entries(static_cast<std::size_t>(count) * stride + 8, 0xEE);
            std::int32_t consumed = 0;
            ASSERT_TRUE(UnpackPageKeys(f, body, count, entries.data(), consumed));
            // The slack is not part of the entries, so it must not count as consumed.
            EXPECT_EQ(consumed, count * each);
            for (std::int32_t k = 0; k < count; ++k)
              for (std::size_t b = 0; b < stride; ++b) {
                const std::uint8_t want =
                    b < static_cast<std::size_t>(each) ? static_cast<std::uint8_t>(1 + (k + b) % 250) : 0;
                ASSERT_EQ(entries[static_cast<std::size_t>(k) * stride + b], want) << "entry " << k << " byte " << b;
              }
            for (std::size_t b = static_cast<std::size_t>(count) * stride; b < entries.size(); ++b)
              ASSERT_EQ(entries[b], 0xEE) << "past the last entry";
          }
}

TEST(PageEntries, DuplicateCountStopsAt254) {
  // Keys of 300 bytes differing only in the last: D is 254, not 299.
  const TPageKeyFormat f{300, true, icDuplicateByte, false, kPageTypeLeaf};
  // 299 leading bytes are equal. D is held in a single byte, so a count of 299 could not be
  // stored.
  std::vector<std::uint8_t> a(300, 0x41), b(300, 0x41);
  b[299] = 0x42;
  EXPECT_EQ(CalcDuplicateCount(b.data(), a.data(), 300), 254);
  // 46 key bytes remain after the shared 254, plus one count byte and the 4-byte number: 51 in
  // all.
  EXPECT_EQ(PackedEntrySize(f, 254, 0), 300 - 254 + 5);
  std::vector<std::uint8_t> z(300, 0);
  // The trailing count has the same ceiling, even for a key made entirely of zeros.
  EXPECT_EQ(CalcTrailingCount(z.data(), 300, true, 0), 254);
}

TEST(PageEntries, DuplicateByteOfKeysDifferingInTheLastByte) {
  const TPageKeyFormat f{4, true, icDuplicateByte, false, kPageTypeLeaf};
  std::vector<std::uint8_t> entries =
      Entries(4, {{"10 20 30 01", 5}, {"10 20 30 02", 6}, {"10 20 30 03", 7}});
  std::vector<std::uint8_t> body(64, 0);
  // Each key is compared with the one directly before it, so the third also gets D = 3 and stores
  // just its last byte, 03. The entries take 9 + 6 + 6 = 21 bytes.
  const std::int32_t packed = PackPageKeys(f, entries.data(), 3, body);
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + packed),
            Hex("00 10 20 30 01 05 00 00 00  03 02 06 00 00 00  03 03 07 00 00 00"));
}

// Damaged bodies: counts out of range, entries running past the body,
// unknown compression kinds.
TEST(PageEntries, RefuseDamagedBodies) {
  // The cases aim at one rule each. "D + T above N" has 4 and 3, each within 6 but together 7,
  // which would leave a negative key length. "T eats the suffix" has T = 6 in a 9-byte key whose
  // last 4 bytes are the RecordID, so 5 is the most it may drop; its body is long enough, so
  // length is not what refuses it. "unknown compression" likewise supplies the 10 bytes a plain
  // entry needs.
  const struct {
    const char* name;
    TPageKeyFormat format;
    const char* body;
    std::int32_t count;
  } cases[] = {
      {"D above N", {6, true, icDuplicateByte, false, kPageTypeLeaf},
       "00 41 42 43 00 00 00 01 00 00 00  07 01 00 00 00", 2},
      {"T above N", {6, true, icTrailingByte, false, kPageTypeLeaf}, "07 01 00 00 00", 1},
      {"D + T above N", {6, true, icFull, false, kPageTypeLeaf},
       "00 00 41 42 43 00 00 00 01 00 00 00  04 03 01 00 00 00", 2},
      {"T eats the suffix", {9, false, icTrailingByte, false, kPageTypeLeaf},
       "06 80 00 00 01 01 00 00 00", 1},
      {"runs past the body", {6, true, icNone, false, kPageTypeLeaf}, "41 42 43 00 00 00 01 00", 1},
      {"compressed entry past the body", {6, true, icFull, false, kPageTypeLeaf}, "00 00 41 42", 1},
      {"unknown compression", {6, true, 9, false, kPageTypeLeaf}, "00 00 00 00 00 00 00 00 00 00", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> body = Hex(c.body);
    // The buffer has room for all claimed entries, so a refusal must come from the body or the
    // format, not from lack of space.
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(c.count * EntryStride(c.format.KeySize)));
    std::int32_t consumed = 0;
    EXPECT_FALSE(UnpackPageKeys(c.format, body, c.count, entries.data(), consumed));
  }
}

TEST(PageEntries, PackRefusesBodiesThatDoNotFit) {
  const TPageKeyFormat f{6, true, icNone, false, kPageTypeLeaf};
  std::vector<std::uint8_t> entries = Entries(6, kUnique);
  // Two plain entries need 2 * (6 + 4) = 20 bytes, one more than the body has. The call must
  // return -1 before it writes the first entry, although that one would fit.
  std::vector<std::uint8_t> body(19, 0xEE);
  EXPECT_EQ(PackPageKeys(f, entries.data(), 2, body), -1);
  EXPECT_TRUE(std::all_of(body.begin(), body.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// Sorted random keys with long shared prefixes and zero tails.
std::vector<std::vector<std::uint8_t>> RandomKeys(std::mt19937& Rng, std::int32_t KeySize, bool Unique,
                                                  std::int32_t Count) {
  // The set removes duplicates and keeps the keys in ascending byte order, the order in which a
  // page holds them. The loop runs until Count distinct keys exist, so the key size must allow
  // that many.
  std::set<std::vector<std::uint8_t>> keys;
  std::uniform_int_distribution<int> byte(0, 255), small(0, 3);
  // Without uniqueness the last bytes are the RecordID suffix and are filled separately, so
  // KeySize must not be smaller than the suffix.
  const std::int32_t field = Unique ? KeySize : KeySize - kRecordIDSuffixSize;
  while (static_cast<std::int32_t>(keys.size()) < Count) {
    std::vector<std::uint8_t> k(static_cast<std::size_t>(KeySize), 0);
    std::uniform_int_distribution<int> len(0, field);
    const int used = len(Rng);
    // About three in four bytes are 0x41, which gives neighbouring keys long common prefixes.
    // Bytes from used up to field stay zero and form the tail that T counts.
    for (int i = 0; i < used; ++i) k[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(small(Rng) == 0 ? byte(Rng) : 0x41);
    // Most suffix bytes are zero on purpose: a trailing count that ran into the suffix would then
    // drop bytes it must keep.
    if (!Unique)
      for (std::int32_t i = field; i < KeySize; ++i) k[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(small(Rng) ? 0 : byte(Rng));
    keys.insert(k);
  }
  return {keys.begin(), keys.end()};
}

TEST(PageEntries, RoundTripRandomKeySetsOfEveryKind) {
  std::mt19937 rng(20240229);
  const std::int32_t sizes[] = {5, 6, 9, 17, 64, 300};
  const std::uint8_t kinds[] = {icNone, icDuplicateByte, icTrailingByte, icFull};
  const std::uint8_t types[] = {kPageTypeRootBranch, kPageTypeBranch, kPageTypeLeaf, kPageTypeRootLeaf};
  for (int round = 0; round < 6; ++round)
    for (const std::int32_t n : sizes)
      for (const std::uint8_t kind : kinds)
        for (const bool unique : {true, false})
          for (const std::uint8_t type : types)
            for (const bool stats : {true, false}) {
              // A non-unique key needs at least one field byte in front of its 4-byte suffix.
              if (!unique && n < 5) continue;
              const TPageKeyFormat f{n, unique, kind, !stats, type};
              SCOPED_TRACE(testing::Message() << "N " << n << " kind " << int(kind) << " unique " << unique
                                              << " type " << int(type) << " stats " << stats);
              const std::int32_t count = 1 + static_cast<std::int32_t>(rng() % 40);
              const auto keys = RandomKeys(rng, n, unique, count);
              std::vector<std::uint8_t> entries(static_cast<std::size_t>(count * EntryStride(n)), 0);
              for (std::int32_t k = 0; k < count; ++k) {
                std::uint8_t* at = entries.data() + k * EntryStride(n);
                std::copy(keys[static_cast<std::size_t>(k)].begin(), keys[static_cast<std::size_t>(k)].end(), at);
                const std::int32_t number = static_cast<std::int32_t>(rng());
                const std::int32_t lower = static_cast<std::int32_t>(rng() % 1000);
                std::memcpy(at + n, &number, 4);
                std::memcpy(at + n + 4, &lower, 4);
              }
              // n + 8 per entry is enough for every layout: a branch with counts needs exactly
              // that, and a fully compressed leaf at most n + 6, for two count bytes, the key and
              // the number.
              std::vector<std::uint8_t> body(static_cast<std::size_t>(count * (n + 8)), 0);
              const std::int32_t packed = PackPageKeys(f, entries.data(), count, body);
              ASSERT_GT(packed, 0);
              // The stored counts give the packed size.
              std::int32_t total = 0;
              for (std::int32_t k = 0; k < count; ++k) {
                const std::uint8_t* e = entries.data() + k * EntryStride(n);
                total += PackedEntrySize(f, e[EntryDuplicateCountAt(n)], e[EntryTrailingCountAt(n)]);
              }
              // A page's size can thus be worked out from the D and T kept in the entries, without
              // packing it again.
              EXPECT_EQ(total, packed);

              std::vector<std::uint8_t> back(entries.size(), 0xEE);
              std::int32_t consumed = 0;
              // The span ends at packed, so the reader has to manage with exactly the bytes
              // written and gets no spare zeros behind them.
              ASSERT_TRUE(UnpackPageKeys(f, std::span<const std::uint8_t>(body.data(), static_cast<std::size_t>(packed)),
                                         count, back.data(), consumed));
              EXPECT_EQ(consumed, packed);
              const bool counted = IsBranchPageType(type) && stats;
              for (std::int32_t k = 0; k < count; ++k) {
                const std::uint8_t* a = entries.data() + k * EntryStride(n);
                const std::uint8_t* b = back.data() + k * EntryStride(n);
                // For pages without stored counts the comparison stops after the number, as the
                // random lower-key count is lost in packing.
                ASSERT_EQ(0, std::memcmp(a, b, static_cast<std::size_t>(n + (counted ? 8 : 4)))) << "entry " << k + 1;
              }
            }
}

// Plain pages of every entry size around the whole moves (8, 16, 32
// bytes): the body is each entry's key and number (and count) in turn,
// and not a byte after it is touched.
TEST(PageEntries, PlainPackingIsEntryAfterEntryAndStopsAtTheEnd) {
  std::mt19937 rng(5);
  const std::uint8_t types[] = {kPageTypeBranch, kPageTypeLeaf};
  const std::int32_t counts[] = {1, 2, 3, 37};
  for (std::int32_t n = 1; n <= 40; ++n)
    for (const std::uint8_t type : types)
      for (const bool stats : {true, false})
        for (const std::int32_t count : counts) {
          const TPageKeyFormat f{n, true, icNone, !stats, type};
          const std::int32_t each = PlainEntrySize(f);
          SCOPED_TRACE(testing::Message() << "N " << n << " type " << int(type) << " stats " << stats << " count "
                                          << count);
          // Exactly the entries: a read past the last is one past the vector.
          std::vector<std::uint8_t> entries(static_cast<std::size_t>(count * EntryStride(n)));
          // Random bytes fill the whole entry, D and T included, and the keys are neither sorted
          // nor distinct; plain packing must not depend on any of that.
          for (std::uint8_t& b : entries) b = static_cast<std::uint8_t>(rng());
          std::vector<std::uint8_t> want;
          for (std::int32_t k = 0; k < count; ++k) {
            const std::uint8_t* at = entries.data() + k * EntryStride(n);
            // Key, number and count lie in memory in the same order as in the body, so a plain
            // packed entry is simply the first each bytes of the stride. This copy is taken before
            // packing, which may write to the entries.
            want.insert(want.end(), at, at + each);
          }
          // The 40 extra bytes would show a block move that runs past the last entry.
          std::vector<std::uint8_t> body(want.size() + 40, 0xA5);
          ASSERT_EQ(PackPageKeys(f, entries.data(), count, body), count * each);
          EXPECT_TRUE(std::equal(want.begin(), want.end(), body.begin()));
          EXPECT_TRUE(std::all_of(body.begin() + static_cast<std::ptrdiff_t>(want.size()), body.end(),
                                  [](std::uint8_t b) { return b == 0xA5; }));
        }
}

TEST(PageEntries, RandomBodiesNeverReadOutside) {
  std::mt19937 rng(77);
  // The value 4 lies just past icFull, so unknown compression kinds are mixed in with the valid
  // ones.
  const std::uint8_t kinds[] = {icNone, icDuplicateByte, icTrailingByte, icFull, 4};
  for (int round = 0; round < 4000; ++round) {
    // Sizes start at 1, so non-unique keys shorter than their suffix occur too.
    const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 40);
    const TPageKeyFormat f{n, (rng() & 1) != 0, kinds[rng() % 5], (rng() & 1) != 0,
                           static_cast<std::uint8_t>(rng() % 4)};
    // Exactly sized, so a read past the end would leave the vector.
    std::vector<std::uint8_t> body(rng() % 200);
    // Three bytes in four are below 12, so they often pass as D or T and lead the reader deeper
    // into the body than pure noise would.
    for (auto& b : body) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : rng() % 12);
    // Count may be 0, which gives an empty entries vector.
    const std::int32_t count = static_cast<std::int32_t>(rng() % 30);
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(count * EntryStride(n)));
    std::int32_t consumed = 0;
    // Success and refusal are both acceptable for random input; what must hold is that an accepted
    // body was not overrun.
    if (UnpackPageKeys(f, body, count, entries.data(), consumed)) {
      EXPECT_LE(consumed, static_cast<std::int32_t>(body.size()));
    }
  }
}

}  // namespace
}  // namespace rovida
