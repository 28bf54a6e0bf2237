// The hash of a group key: equal leading bytes hash alike whatever follows
// them and whichever way the last bytes are read, and distinct keys of a
// grouped column's kind spread.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/sql/exec/group_key_hash.h"

namespace rovida {
namespace {

TEST(GroupKeyHashTest, BytesPastTheLengthNeverCount) {
  struct TCase {
    std::size_t Length;
    std::size_t Room;
  };
  // Whole words, a part word read whole and masked, a part word read one
  // byte at a time (no room past it), and a key of no bytes.
  const TCase cases[] = {{8, 8}, {16, 24}, {5, 10}, {13, 16}, {5, 5}, {13, 13}, {1, 9}, {0, 8}};
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> first(c.Room + 8, 0x5A);
    std::vector<std::uint8_t> second(c.Room + 8, 0xC3);
    for (std::size_t i = 0; i < c.Length; ++i) first[i] = second[i] = static_cast<std::uint8_t>(i * 37 + 1);
    const std::size_t hash = GroupKeyHash(first.data(), c.Length, c.Room);
    EXPECT_EQ(hash, GroupKeyHash(second.data(), c.Length, c.Room)) << c.Length << "/" << c.Room;
    // The masked read and the byte-wise one agree.
    EXPECT_EQ(hash, GroupKeyHash(second.data(), c.Length, c.Length)) << c.Length << "/" << c.Room;
  }
}

TEST(GroupKeyHashTest, KeysDifferingInAnyByteHashApart) {
  // A flag and a four-byte value (an INTEGER group key), then a key of two
  // words and a part word: every value, and every byte changed, apart.
  std::set<std::size_t> seen;
  std::array<std::uint8_t, 16> key{};
  key[0] = 1;
  for (std::uint32_t value = 0; value < 5000; ++value) {
    for (int b = 0; b < 4; ++b) key[1 + b] = static_cast<std::uint8_t>(value >> (8 * (3 - b)));
    EXPECT_TRUE(seen.insert(GroupKeyHash(key.data(), 5, key.size())).second) << value;
  }
  std::array<std::uint8_t, 24> wide{};
  const std::size_t base = GroupKeyHash(wide.data(), 21, wide.size());
  for (std::size_t at = 0; at < 21; ++at) {
    wide[at] = 1;
    EXPECT_NE(base, GroupKeyHash(wide.data(), 21, wide.size())) << at;
    wide[at] = 0;
  }
}

TEST(GroupKeyHashTest, SameBytesLookOnlyAtTheLength) {
  struct TCase {
    std::size_t Length;
    std::size_t Room;
  };
  // One masked word (a flag and an INTEGER, a whole word, no bytes), and
  // the library's comparison: a longer key, or no room for a word.
  const TCase cases[] = {{5, 9}, {8, 8}, {1, 8}, {0, 8}, {13, 16}, {5, 5}};
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> first(c.Room, 0x5A);
    std::vector<std::uint8_t> second(c.Room, 0xC3);
    for (std::size_t i = 0; i < c.Length; ++i) first[i] = second[i] = static_cast<std::uint8_t>(i * 37 + 1);
    EXPECT_TRUE(SameGroupKeyBytes(first.data(), second.data(), c.Length, c.Room)) << c.Length << "/" << c.Room;
    // Any byte of the key changed, the first or the last, tells them apart.
    for (const std::size_t at : {std::size_t{0}, c.Length - 1}) {
      if (c.Length == 0) break;
      second[at] ^= 0x80;
      EXPECT_FALSE(SameGroupKeyBytes(first.data(), second.data(), c.Length, c.Room)) << c.Length << "@" << at;
      second[at] ^= 0x80;
    }
  }
}

}  // namespace
}  // namespace rovida
