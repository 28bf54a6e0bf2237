#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/crypto/scramble.h"

namespace rovida {
namespace {

TEST(ScrambleBuffer, KnownBytes) {
  // low 0x10, high 0x20: 0x20^0x10, then 0x1F^0x11, 0x1E^0x12, 0x1D^0x13.
  std::array<std::uint8_t, 4> zeros{};
  ScrambleBuffer(zeros.data(), zeros.size(), 0x10, 0x20);
  EXPECT_EQ(zeros, (std::array<std::uint8_t, 4>{0x30, 0x0E, 0x0C, 0x0E}));

  // The seeds wrap modulo 256: low 0xFF then 0x00, high 0x00 then 0xFF.
  std::array<std::uint8_t, 2> text{'A', 'B'};
  ScrambleBuffer(text.data(), text.size(), 0xFF, 0x00);
  EXPECT_EQ(text, (std::array<std::uint8_t, 2>{0xBE, 0xBD}));
}

TEST(ScrambleBuffer, TwiceGivesTheBytesBack) {
  for (std::size_t length : {std::size_t{1}, std::size_t{300}, std::size_t{65536}, std::size_t{65537}}) {
    std::vector<std::uint8_t> original(length);
    for (std::size_t i = 0; i < length; ++i) original[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> buffer = original;
    ScrambleBuffer(buffer.data(), buffer.size(), 0x5A, 0xC3);
    // Every byte changes whatever the length: (0x5A + i) ^ (0xC3 - i) is never 0.
    EXPECT_NE(buffer[0], original[0]) << length;
    EXPECT_NE(buffer[length - 1], original[length - 1]) << length;
    ScrambleBuffer(buffer.data(), buffer.size(), 0x5A, 0xC3);
    EXPECT_EQ(buffer, original) << length;
  }
}

TEST(ScrambleBuffer, ZeroLengthTouchesNothing) {
  std::uint8_t byte = 0x42;
  ScrambleBuffer(&byte, 0, 0x10, 0x20);
  EXPECT_EQ(byte, 0x42);
}

}  // namespace
}  // namespace rovida
