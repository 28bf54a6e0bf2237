// CRC-32 against a bit-by-bit reference, over every length around the
// step sizes of the folded computation and at every alignment.
#include "engine/core/crypto/crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <random>
#include <vector>

namespace rovida {
namespace {

std::uint32_t BitByBit(const std::uint8_t* Bytes, std::size_t Count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < Count; ++i) {
    crc ^= Bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(Crc32, MatchesTheReferenceAtEveryLengthAndAlignment) {
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc32OfBuffer(check, sizeof check), 0xCBF43926u);
  EXPECT_EQ(Crc32OfBuffer(nullptr, 0), 0u);

  std::mt19937 random(24);
  std::vector<std::uint8_t> bytes(70000);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (const std::size_t n : {1023u, 4096u, 4111u, 29818u, 65536u, 69983u}) lengths.push_back(n);
  for (const std::size_t length : lengths)
    for (std::size_t start = 0; start < 16; ++start) {
      SCOPED_TRACE("length " + std::to_string(length) + " at " + std::to_string(start));
      ASSERT_EQ(Crc32OfBuffer(bytes.data() + start, length), BitByBit(bytes.data() + start, length));
    }
}

// A CRC taken in pieces, split anywhere (short and long pieces, on and off
// the folding's steps), is the CRC of the whole.
TEST(Crc32, ContinuesAcrossPiecesAsOverTheWhole) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(9000);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  const std::uint32_t whole = BitByBit(bytes.data(), bytes.size());
  for (const std::size_t first : {0u, 1u, 15u, 16u, 63u, 64u, 65u, 200u, 4096u, 8999u, 9000u})
    for (const std::size_t second : {0u, 1u, 17u, 64u, 100u, 2048u}) {
      const std::size_t cut = std::min(bytes.size(), first + second);
      SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(cut - first));
      std::uint32_t crc = Crc32OfBuffer(bytes.data(), first);
      crc = Crc32Continue(crc, bytes.data() + first, cut - first);
      ASSERT_EQ(Crc32Continue(crc, bytes.data() + cut, bytes.size() - cut), whole);
    }
}

}  // namespace
}  // namespace rovida
