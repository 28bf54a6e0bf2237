// CRC-32 against a bit-by-bit reference, over every length around the
// step sizes of the folded computation and at every alignment.
#include "engine/core/crypto/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace rovida
